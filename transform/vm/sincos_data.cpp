// The build's one copy of the sine and cosine tables (generated; see sincos_data.h).
#include "vm/sincos_data.h"

ZARI_BUILD_BEGIN
namespace vm {

#include "vm/sincos_tables_32f.inc"
#include "vm/sincos_tables_64f.inc"

}  // namespace vm
ZARI_BUILD_END
