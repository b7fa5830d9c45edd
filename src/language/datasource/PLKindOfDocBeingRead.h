// Which kind of the sibling program's documents is being imported, so that decoders of
// objects stored in both of its archive kinds pick the matching form. The document import
// sets it; the sources' decoders read it.
#pragma once

// 1 the keyed kind, 2 the older positional kind; 0 until the first import.
inline constexpr int kPLDocKindKeyed = 1;
inline constexpr int kPLDocKindPositional = 2;

extern int gKindOfDocBeingRead;

// Sets the kind for one import and puts the previous value back at the end of the scope.
class PLScopedKindOfDocBeingRead {
public:
    explicit PLScopedKindOfDocBeingRead(int kind)
        : previous_(gKindOfDocBeingRead)
    {
        gKindOfDocBeingRead = kind;
    }
    ~PLScopedKindOfDocBeingRead() { gKindOfDocBeingRead = previous_; }
    PLScopedKindOfDocBeingRead(const PLScopedKindOfDocBeingRead&) = delete;
    PLScopedKindOfDocBeingRead& operator=(const PLScopedKindOfDocBeingRead&) = delete;

private:
    int previous_;
};
