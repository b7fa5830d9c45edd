// The generator callbacks: a thumbnail or a preview of one document file drawn into the
// context its request gives. Each request reads and draws a document of its own.
#pragma once

#include "preview/PloriaPeekInterface.h"

PLPeekStatus GenerateThumbnailForURL(void* thisInstance, PLPeekRequest* thumbnail, const char* url,
    const char* contentTypeUTI, const void* options, PLPeekSize maxSize);
void CancelThumbnailGeneration(void* thisInstance, PLPeekRequest* thumbnail);
PLPeekStatus GeneratePreviewForURL(void* thisInstance, PLPeekRequest* preview, const char* url,
    const char* contentTypeUTI, const void* options);
void CancelPreviewGeneration(void* thisInstance, PLPeekRequest* preview);
