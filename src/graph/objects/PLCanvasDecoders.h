// One place that registers the decoder of every archived canvas object class, so that
// documents, the pasteboard and the preview decode the same set of kinds.
#pragma once

// Registers each canvas object class under its archived class name with the keyed
// unarchiver; programs call it once at start-up, before reading archives.
void registerCanvasObjectDecoders();
