// q7fbd --render --order: the order tags are in the picture; without the calculator beside the
// program, the run fails and names the library.
#include "q7test.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <cairo.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the line through the shell with stdout and stderr sent to out.txt in a fresh folder, so
// each call's output stands alone, then reads that file back whole.
int RunShell(const std::string& line, std::string* output) {
  const std::string dir = q7test::MakeTempDir("q7fbd-order-shell");
  const int raw = std::system((line + " > " + dir + "out.txt 2>&1").c_str());
  std::ifstream in(dir + "out.txt", std::ios::binary);
  output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A child that did not exit normally, for example one ended by a signal, gives -1 instead of a
  // status.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Loads a PNG with cairo and returns the pixel at (x,y) with its alpha byte masked off; a file
// cairo cannot load gives 0.
uint32_t PixelAt(const std::string& png, int x, int y) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  uint32_t pixel = 0;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    // Rows are found through the stride, which may be wider than four bytes per pixel.
    const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    pixel = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  }
  cairo_surface_destroy(image);
  return pixel;
}

TEST(HostRender, OrderTagsAreDrawnAndAMissingCalculatorIsNamed) {
  const std::string dir = q7test::MakeTempDir("q7fbd-order");
  const std::string fbd = dir + "d.fbd";
  // A variable at cell (4,4): its tag is centred on the pixel (64,64) at zoom 100.
  std::ofstream(fbd, std::ios::binary) << "#info=WSED1EDT\r\n@VAR:1,Y=N,P=(4,4),S=(8,1),C=(1,1),X=A\r\n#endinfo\r\n";
  const std::string bin = q7test::BinDir() + "q7fbd --render " + fbd + " --size 320x200 -o ";
  std::string out;
  ASSERT_EQ(RunShell(bin + dir + "plain.png", &out), 0) << out;
  ASSERT_EQ(RunShell(bin + dir + "order.png --order", &out), 0) << out;
  // (60,60) lies 4 pixels from the tag's centre, so only the tag can change it, while (200,150) is
  // far from the variable.
  EXPECT_NE(PixelAt(dir + "plain.png", 60, 60), PixelAt(dir + "order.png", 60, 60)) << "the tag covers the corner";
  EXPECT_EQ(PixelAt(dir + "plain.png", 200, 150), PixelAt(dir + "order.png", 200, 150)) << "nothing else changes";

  // The program's folder without the calculator.
  const std::string copy = q7test::MakeTempDir("q7fbd-nocmp");
  // Copies the program and every .so and .txt file except Z8Cmp.so, so the copy runs without the
  // calculator.
  for (const auto& entry : fs::directory_iterator(q7test::BinDir())) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (name == "q7fbd" || ((ext == ".so" || ext == ".txt") && name != "Z8Cmp.so"))
      fs::copy_file(entry.path(), copy + name);
  }
  // Exit status 1, the library's name in the output and no "wrote " line show that the run stopped
  // before writing an image.
  EXPECT_EQ(RunShell(copy + "q7fbd --render " + fbd + " --order -o " + copy + "o.png", &out), 1);
  EXPECT_NE(out.find("Z8Cmp"), std::string::npos) << out;
  EXPECT_EQ(out.find("wrote "), std::string::npos) << out;
}

}  // namespace
#endif
