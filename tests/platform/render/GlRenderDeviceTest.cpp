/*
 * Draws small hand-made meshes straight in clip space through a RenderDevice, reads the pixels
 * back and compares them with colours worked out by hand. In the GL tests a pass is begun first,
 * meshes and textures are uploaded as the draw is described, and the read comes last, from
 * whichever target the pass chose. Rows count from the bottom, so a larger y is higher in the
 * picture. The null device goes through the same calls without SDL video or a GL context. Tests
 * that need GL skip themselves where no context can be made.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/render/GlRenderDevice.h"
#include "platform/render/Mesh.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/Texture.h"

namespace platform {
namespace {

// A quad covering NDC x in [x0, x1], y in [y0, y1], facing -z, uvs 0..1.
std::shared_ptr<Mesh> ndcQuad(float x0, float y0, float x1, float y1, float z = 0.0f) {
  auto m = std::make_shared<Mesh>();
  // Corners run bottom-left, top-left, top-right, bottom-right, which is clockwise for a viewer on
  // the -z side. Both triangles in the index list keep that order, so a new corner order needs new
  // indices and uvs too.
  m->positions = {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}};
  m->normals.assign(4, glm::vec3(0, 0, -1));
  m->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

// Snaps each channel to steps of 0.05 so that 8-bit readback can be compared exactly: 0.498 * 20 =
// 9.96 rounds to 10, giving 0.5.
glm::vec4 rounded(glm::vec4 c) { return glm::round(c * 20.0f) / 20.0f; }

TEST(GlRenderDevice, ClearsDrawsAndReadsBackARenderTarget) {
  MARIONETTE_REQUIRE_GL(window, 64, 64);
  RenderDevice& device = window->device();
  EXPECT_FALSE(device.isNull());
  RenderTexture target(32, 16);
  device.beginPass({.target = target.target(device), .clearColor = glm::vec4(0, 0, 1, 1)});
  auto quad = ndcQuad(0.0f, 0.0f, 1.0f, 1.0f);  // top-right quarter
  device.draw({.mesh = quad->upload(device), .color = {1, 0, 0, 1}});
  ImageData image = device.readPixels(0, 0, 32, 16, 4);
  // Pixel (24, 12) has its centre at NDC (0.53, 0.56), inside the quad. The next two samples each
  // have at least one negative coordinate and must keep the clear colour.
  EXPECT_EQ(rounded(image.pixel(24, 12)), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(rounded(image.pixel(4, 4)), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(rounded(image.pixel(24, 4)), glm::vec4(0, 0, 1, 1));  // bottom-right: rows bottom-up
  EXPECT_EQ(image.withChannels(3).channels, 3);
}

TEST(GlRenderDevice, DynamicMeshUpdatesAndTexturesTile) {
  MARIONETTE_REQUIRE_GL(window, 32, 32);
  RenderDevice& device = window->device();
  auto quad = ndcQuad(-1, -1, 1, 1);
  quad->setDynamic(true);
  // 2x1 checker (black, white) with nearest filtering: tiling 2 repeats it twice across.
  ImageData checker(2, 1, 4, 255);
  // Only the left texel is made black; the right one keeps the fill value of 255.
  checker.setPixel(0, 0, {0, 0, 0, 1});
  auto texture = std::make_shared<Texture>(checker);
  texture->filter = TextureFilter::Nearest;
  device.beginPass({.clearColor = glm::vec4(0, 0, 0, 1)});
  device.draw({.mesh = quad->upload(device),
               .texture = texture->upload(device),
               .tilingOffset = {2, 1, 0, 0}});
  ImageData tiled = device.readPixels(0, 0, 32, 32, 4);
  // With tiling 2 each texel is 8 pixels wide. Column 4 samples u = 4.5 / 32 * 2 = 0.28, the black
  // texel, and column 12 samples 0.78, the white one. Column 20 reaches 1.28 and must wrap back to
  // 0.28.
  EXPECT_EQ(tiled.pixel(4, 16).x, 0.0f);
  EXPECT_EQ(tiled.pixel(12, 16).x, 1.0f);
  EXPECT_EQ(tiled.pixel(20, 16).x, 0.0f);
  EXPECT_EQ(tiled.pixel(28, 16).x, 1.0f);

  // The quad shrinks to the bottom-left quarter. Corner count and order stay the same, so the old
  // indices, normals and uvs still fit.
  quad->positions = {{-1, -1, 0}, {-1, 0, 0}, {0, 0, 0}, {0, -1, 0}};
  // Marks the edit before the next upload, which has to pass the new positions on to the device.
  quad->markChanged();
  device.beginPass({.clearColor = glm::vec4(0, 0, 0, 1)});
  device.draw({.mesh = quad->upload(device), .color = {0, 1, 0, 1}});
  ImageData moved = device.readPixels(0, 0, 32, 32, 4);
  EXPECT_EQ(rounded(moved.pixel(8, 8)), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(rounded(moved.pixel(24, 24)), glm::vec4(0, 0, 0, 1));
}

TEST(GlRenderDevice, LitShaderUsesLightColourIntensityAndAmbient) {
  MARIONETTE_REQUIRE_GL(window, 16, 16);
  RenderDevice& device = window->device();
  auto quad = ndcQuad(-1, -1, 1, 1);  // normal -z
  struct Case {
    glm::vec3 direction;
    glm::vec3 color;
    float intensity;
    float expectedRed;
  } cases[] = {
      {{0, 0, 1}, {1, 1, 1}, 0.5f, 0.7f},   // light travels +z onto a -z face: full diffuse
      {{0, 0, -1}, {1, 1, 1}, 1.0f, 0.2f},  // light from behind: ambient only
      {{0, 0, 1}, {0, 1, 1}, 1.0f, 0.2f},   // no red in the light
  };
  // Expected red is ambient plus intensity times light red times the facing term, which is 1
  // head-on and 0 from behind. The first case gives 0.2 + 0.5 * 1 * 1 = 0.7; the other two lose
  // the second part and keep 0.2.
  for (const Case& c : cases) {
    device.setLighting({.direction = c.direction,
                        .color = c.color,
                        .intensity = c.intensity,
                        .ambient = glm::vec3(0.2f)});
    device.beginPass({.clearColor = glm::vec4(0, 0, 0, 1)});
    device.draw({.mesh = quad->upload(device), .program = ShaderProgram::Lit});
    // The 1x1 read starts at (8, 8) of the screen, but the returned image has its own origin,
    // hence pixel (0, 0).
    EXPECT_NEAR(device.readPixels(8, 8, 1, 1, 4).pixel(0, 0).x, c.expectedRed, 0.01f);
  }
}

TEST(GlRenderDevice, AlphaBlendScissorAndDepth) {
  MARIONETTE_REQUIRE_GL(window, 32, 32);
  RenderDevice& device = window->device();
  auto near = ndcQuad(-1, -1, 1, 1, 0.0f);
  auto far = ndcQuad(-1, -1, 1, 1, 0.5f);
  device.beginPass({.clearColor = glm::vec4(0, 0, 0, 1)});
  device.draw({.mesh = near->upload(device), .color = {1, 0, 0, 1}});
  // Drawn second on purpose: without a depth test the later green quad would cover the red one.
  device.draw({.mesh = far->upload(device), .color = {0, 1, 0, 1}});  // hidden behind
  // Half-transparent blue over red gives 0.5 red and 0.5 blue. The quad has the same depth as the
  // red one, so the depth test is off and equal depths play no part. The scissor keeps it to
  // columns 0 to 15, so column 24 stays red.
  device.draw({.mesh = near->upload(device),
               .color = {0, 0, 1, 0.5f},
               .blend = BlendMode::Alpha,
               .depthTest = false,
               .scissor = true,
               .scissorRect = {0, 0, 16, 32}});
  ImageData image = device.readPixels(0, 0, 32, 32, 4);
  EXPECT_EQ(rounded(image.pixel(24, 16)), glm::vec4(1, 0, 0, 1));
  glm::vec4 blended = image.pixel(8, 16);
  EXPECT_NEAR(blended.x, 0.5f, 0.01f);
  EXPECT_NEAR(blended.z, 0.5f, 0.01f);
  EXPECT_EQ(blended.y, 0.0f);
}

TEST(GlRenderDevice, ShadersCompileAsGlslEs300) {
  std::string why;
  // Calls the helper directly because MARIONETTE_REQUIRE_GL has no argument for the API.
  auto window = test::makeOffscreenWindow(8, 8, &why, GraphicsApi::Gles30);
  if (!window) GTEST_SKIP() << "no GLES context: " << why;
  auto* gl = dynamic_cast<GlRenderDevice*>(&window->device());
  ASSERT_NE(gl, nullptr);
  EXPECT_TRUE(gl->isEs());
  std::string log;
  EXPECT_TRUE(GlRenderDevice::compileCheck(true, &log)) << log;
}

TEST(NullRenderDevice, HeadlessWindowNeverStartsVideoOrGl) {
  // SDL's video state belongs to the whole process, so this has to hold beforehand for the check
  // at the end to mean anything.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "another test left SDL video running";
  auto window = Window::create({.mode = WindowMode::Headless, .width = 100, .height = 200});
  ASSERT_TRUE(window);
  RenderDevice& device = window->device();
  EXPECT_TRUE(device.isNull());
  EXPECT_EQ(device.screenSize(), glm::ivec2(100, 200));
  auto quad = ndcQuad(-1, -1, 1, 1);
  RenderTexture target(4, 4);
  device.beginPass({.target = target.target(device), .clearColor = glm::vec4(0, 1, 0, 1)});
  device.draw({.mesh = quad->upload(device)});
  EXPECT_EQ(device.stats().drawCalls, 1u);
  // The quad covers the whole target, yet the clear colour comes back: the null device counts
  // draws but does not paint them.
  EXPECT_EQ(device.readPixels(0, 0, 4, 4, 4).pixel(2, 2), glm::vec4(0, 1, 0, 1));
  window->present();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The window's framebuffer is multisampled 4×: a slanted edge leaves pixels of partial coverage
// (the smile and the eyebrows are lines a few pixels thick and looked ragged without).
TEST(GlWindow, OffscreenFramebufferIsMultisampledAndEdgesBlend) {
  MARIONETTE_REQUIRE_GL(window, 64, 64);
  RenderDevice& device = window->device();
  device.beginPass({.clearColor = glm::vec4(0, 0, 0, 1)});
  auto triangle = std::make_shared<Mesh>();
  triangle->positions = {{-0.9f, -0.9f, 0}, {-0.9f, 0.9f, 0}, {0.9f, 0.2f, 0}};
  triangle->normals.assign(3, glm::vec3(0, 0, -1));
  triangle->indices = {0, 1, 2};
  device.draw({.mesh = triangle->upload(device), .color = {1, 1, 1, 1}});
  const ImageData image = device.readPixels(0, 0, 64, 64, 4);
  EXPECT_EQ(window->samples(), 4);
  int partial = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const float v = image.pixel(x, y).x;
      // With four samples an edge pixel is covered by 0.25, 0.5 or 0.75. The limits count those
      // and leave out full black and full white, the only values a single sample could give.
      if (v > 0.15f && v < 0.85f) ++partial;
    }
  }
  int lit = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) lit += image.pixel(x, y).x > 0.85f ? 1 : 0;
  }
  // The triangle covers about 40 percent of the 4096 pixels, so 500 is a loose floor that only
  // proves it was drawn.
  EXPECT_GT(lit, 500);
  EXPECT_GT(partial, 40);
}

}  // namespace
}  // namespace platform
