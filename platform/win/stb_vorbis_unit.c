/* The one compilation of the stb_vorbis decoder (Debian's libstb-dev); every
   other file includes the header with STB_VORBIS_HEADER_ONLY. Third-party
   code, so it is built without our warning set. */
#include <stb_vorbis.h>
