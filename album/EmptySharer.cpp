/*
 * Builds the sharer through its protected constructor, which new can reach from here.
 */
#include "album/EmptySharer.h"

std::shared_ptr<EmptySharer> EmptySharer::create() {
    return std::shared_ptr<EmptySharer>(new EmptySharer());
}
