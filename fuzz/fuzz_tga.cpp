// TGA reader: any input's bytes go through the signature test, the
// palette reader and the reader; a picture that reads must write in both
// forms and, where the file keeps its depth, read back unchanged, and must
// save as a graph.  Unloading leaves nothing behind.  Started with a
// corpus folder, the target first writes seed files there with the
// module's own writer.
#include <cstdint>

#include "fuzz_images.inc"

const kvzfuzz::ImageTarget kvzfuzz::kImageTarget = {IMG_FORMAT_TGA, "copy.tga", {0, 1}, true, INT64_MAX, true};
