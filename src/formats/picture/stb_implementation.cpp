// The one place stb's implementations are compiled. Only the picture formats the system hands to stb_image
// are built, which keeps the decoder surface that meets outside data small.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb_image.h>

#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>
