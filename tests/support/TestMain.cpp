#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Under the address sanitizer, keep the GL drivers that SDL loads and unloads from ever leaving
// the process: the leak check runs at exit and can name (and so skip, see
// tests/sanitizer/lsan.supp) the drivers' own caches only while they are still mapped.
void PinGlDrivers() {
#if defined(__SANITIZE_ADDRESS__)
  for (const char* library :
       {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libGLX_mesa.so.0", "libglapi.so.0",
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"}) {
    (void)dlopen(library, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
  }
#endif
}

}  // namespace

int main(int argc, char** argv) {
  PinGlDrivers();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
