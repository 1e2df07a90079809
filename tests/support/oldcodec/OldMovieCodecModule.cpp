// A decoder module of another version: its entry point is there, but it
// answers no version of the codec that this program asks for.

#include "cats/decoding/MovieCodec.h"

extern "C" __attribute__((visibility("default"))) const nemi::MovieCodec* nemi_movie_codec(int)
{
    return nullptr;
}
