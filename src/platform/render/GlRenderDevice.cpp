/*
 * Implements the render device on OpenGL 3.3 or OpenGL ES 3.0, turning integer handles into GL
 * objects kept in Impl. A frame calls beginPass, which picks the framebuffer, viewport and clears,
 * and then draw, which sets the state it needs for each call. Screen passes may go to a
 * multisampled buffer, which reaches the window when it is resolved. Pixels come back either at
 * once through readPixels or over several frames through a read-back, which is begun, polled,
 * mapped and released. The GL context must be current on the calling thread for all of this,
 * including construction and destruction.
 */
#include "platform/render/GlRenderDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// Written in the common subset of GLSL 330 core and GLSL ES 300; the version line (and the ES
// precision line) is prepended at compile time.
const char* VERTEX_SOURCE = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
uniform vec4 u_tilingOffset;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = u_viewProjection * (u_model * vec4(a_position, 1.0));
  v_normal = u_normalMatrix * a_normal;
  v_uv = a_uv * u_tilingOffset.xy + u_tilingOffset.zw;
  v_color = a_color;
}
)";

// One source serves both programs: without LIT the texture, material and vertex colours are simply
// multiplied. The light direction points from the light to the scene, hence the minus sign. A
// surface facing away still gets the ambient part, and alpha is left out of the lighting.
const char* FRAGMENT_SOURCE = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_mainTex;
uniform vec4 u_color;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 albedo = texture(u_mainTex, v_uv) * u_color * v_color;
#ifdef LIT
  vec3 n = normalize(v_normal);
  float diffuse = max(dot(n, -u_lightDirection), 0.0);
  albedo.rgb *= u_ambient + u_lightColor * diffuse;
#endif
  fragColor = albedo;
}
)";

// The version directive has to come before other code, so the LIT define follows it. ES fragment
// shaders have no default float precision, so one is declared there.
std::string header(bool es, bool lit) {
  std::string h = es ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
                     : "#version 330 core\n";
  if (lit) h += "#define LIT 1\n";
  return h;
}

// Returns 0 on failure and appends the compiler's message to the log, cut at the buffer's size.
// The caller owns the returned shader.
GLuint compileShader(GLenum kind, const std::string& source, std::string* log) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buffer[2048] = {};
    glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
    if (log) *log += buffer;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint linkProgram(bool es, bool lit, std::string* log) {
  GLuint vs = compileShader(GL_VERTEX_SHADER, header(es, lit) + VERTEX_SOURCE, log);
  GLuint fs = compileShader(GL_FRAGMENT_SHADER, header(es, lit) + FRAGMENT_SOURCE, log);
  // Both stages are compiled before this test, so the log can hold the errors of both.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting an attached shader just marks it: it lives on until the program is deleted, so nobody
  // has to keep track of the two.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buffer[2048] = {};
    glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
    if (log) *log += buffer;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Uniform locations are looked up once per program. One that the linker dropped is -1, as with the
// light uniforms of the unlit program, and GL silently ignores a write to -1.
struct Program {
  GLuint id = 0;
  GLint model, normalMatrix, viewProjection, tilingOffset, mainTex, color, lightDirection,
      lightColor, ambient;
};

// Throws with the collected log if the build fails, so a constructed device has both programs.
Program makeProgram(bool es, bool lit) {
  std::string log;
  Program p;
  p.id = linkProgram(es, lit, &log);
  if (!p.id) throw std::runtime_error("shader build failed: " + log);
  p.model = glGetUniformLocation(p.id, "u_model");
  p.normalMatrix = glGetUniformLocation(p.id, "u_normalMatrix");
  p.viewProjection = glGetUniformLocation(p.id, "u_viewProjection");
  p.tilingOffset = glGetUniformLocation(p.id, "u_tilingOffset");
  p.mainTex = glGetUniformLocation(p.id, "u_mainTex");
  p.color = glGetUniformLocation(p.id, "u_color");
  p.lightDirection = glGetUniformLocation(p.id, "u_lightDirection");
  p.lightColor = glGetUniformLocation(p.id, "u_lightColor");
  p.ambient = glGetUniformLocation(p.id, "u_ambient");
  return p;
}

// Capacities count vertices and indices, not bytes, and may exceed what is in use. The index count
// is what limits a draw.
struct GlMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  GLenum usage = GL_STATIC_DRAW;
  size_t vertexCapacity = 0, indexCapacity = 0;
};

// Keeps the channel count the caller gave, even where coverage is stored as RGBA, so that
// updateTexture knows to expand later uploads too.
struct GlTexture {
  GLuint id = 0;
  int width = 0, height = 0, channels = 4;
};

// The colour texture is an ordinary entry in the texture table, so it can be drawn with like any
// other, but the target owns it and destroys it.
struct GlTarget {
  GLuint fbo = 0, depth = 0;
  TextureHandle texture = 0;
  int width = 0, height = 0;
};

#ifdef __EMSCRIPTEN__
// WebGL2 has no texture swizzle: coverage textures are kept as white RGBA with the coverage as
// alpha instead.
constexpr bool SWIZZLE_COVERAGE = false;
#else
constexpr bool SWIZZLE_COVERAGE = true;
#endif

// A coverage byte of 128 becomes 255, 255, 255, 128. Null input gives opaque white.
std::vector<uint8_t> coverageAsRgba(const uint8_t* coverage, int width, int height) {
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
  if (!coverage) return rgba;
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i) rgba[i * 4 + 3] = coverage[i];
  return rgba;
}

// The formats must match the bytes uploaded: where coverage is not swizzled, one channel maps to
// RGBA, and the caller has to expand the pixels with coverageAsRgba. Counts other than 1 and 3 are
// taken as four bytes per pixel.
void formatFor(int channels, GLenum& internal, GLenum& format) {
  if (channels == 1 && !SWIZZLE_COVERAGE) channels = 4;
  switch (channels) {
    case 1:
      internal = GL_R8;
      format = GL_RED;
      break;
    case 3:
      internal = GL_RGB8;
      format = GL_RGB;
      break;
    default:
      internal = GL_RGBA8;
      format = GL_RGBA;
      break;
  }
}

}  // namespace

struct GlRenderDevice::Impl {
  bool es = false;
  glm::ivec2 screen{0};
  Program lit, unlit;
  // The program last put in use, so draw can skip a repeated switch. It carries over between
  // passes, and a program bound elsewhere would make it stale.
  const Program* current = nullptr;
  TextureHandle white = 0;
  // One counter feeds meshes, textures, targets and read-backs. It starts at 1 because 0 stands
  // for no texture or, as a target, for the screen.
  uint32_t next = 1;
  std::unordered_map<MeshHandle, GlMesh> meshes;
  std::unordered_map<TextureHandle, GlTexture> textures;
  std::unordered_map<RenderTargetHandle, GlTarget> targets;
  LightingState lighting;
  glm::ivec2 passSize{0};
  glm::ivec4 passViewport{0};
  // Multisampled screen buffer: screen passes draw here, resolveScreen() copies it out.
  int samples = 0;
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  glm::ivec2 msaaSize{0};
  struct Readback {
    GLuint buffer = 0;
    GLuint framebuffer = 0;  // where the pixels are read from
    int x = 0, y = 0, width = 0, height = 0;
    // Also the next row to read, and so the place in the buffer where it goes.
    int rowsRead = 0;
    GLsync drawn = nullptr;   // the drawing into the target has finished
    GLsync copied = nullptr;  // every row is in the buffer
    bool drawnFlushed = false, copiedFlushed = false;
    int polls = 0;
    size_t size = 0;
    const uint8_t* mapped = nullptr;
  };
  // Reads the next rows of a read-back whose drawing has finished. A software renderer copies
  // the pixels on the calling thread, so a frame copies about this many at most.
  static constexpr int READBACK_PIXELS_PER_CALL = 1 << 18;
  // A fence some driver never signals must not keep a screenshot back for good: after this many
  // polls (frames) finding a fence unsignalled the read-back is reported ready, and mapping it
  // waits for the pixels. Polls that read rows are progress and do not count.
  static constexpr int READBACK_MAX_POLLS = 8;
  void readRows(Readback& r, int rows) {
    // Polling can happen in the middle of a pass, so both framebuffer bindings are saved here and
    // put back after the read.
    GLint drawBinding = 0, readBinding = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.framebuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Clamped to what is left, so callers may ask for more rows than remain.
    rows = std::min(rows, r.height - r.rowsRead);
    // With a pack buffer bound, the last argument is a byte offset into it: at width 640, row 100
    // starts at 100 * 640 * 4 = 256000.
    glReadPixels(r.x, r.y + r.rowsRead, r.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                 reinterpret_cast<void*>(uintptr_t(r.rowsRead) * uintptr_t(r.width) * 4));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readBinding));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawBinding));
    r.rowsRead += rows;
    // The fence is made after the last row, so its signal covers the rows read by earlier calls as
    // well.
    if (r.rowsRead >= r.height) {
      r.copied = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
      glFlush();
    }
  }
  std::unordered_map<ReadbackHandle, Readback> readbacks;
  // Buffers of finished read-backs, by size: screenshots come in the same few sizes, and making
  // tens of megabytes of buffer anew costs the capture's frame more than its drawing.
  std::vector<std::pair<size_t, GLuint>> spareBuffers;
  static constexpr size_t MAX_SPARE_BUFFERS = 8;
  bool screenPass = false;   // the current pass draws to the screen
  bool screenDrawn = false;  // the buffer holds drawing not yet resolved

  void releaseMsaa() {
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    // Zeroed so that a second release does nothing and screenFbo knows it has to build again.
    msaaFbo = msaaColor = msaaDepth = 0;
  }
  // The framebuffer screen passes draw into (0: the window's).
  GLuint screenFbo() {
    if (samples <= 1) return 0;
    // The buffer is made at the first screen pass and kept until the screen size changes, which is
    // noticed here rather than in setScreenSize.
    if (msaaFbo && msaaSize == screen) return msaaFbo;
    releaseMsaa();
    msaaSize = screen;
    glGenRenderbuffers(1, &msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, screen.x, screen.y);
    glGenRenderbuffers(1, &msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, screen.x,
                                     screen.y);
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      // No multisampled buffer of this kind here: draw straight to the window from now on.
      releaseMsaa();
      // With samples at 0, later calls return at the top instead of trying again each pass.
      samples = 0;
    }
    return msaaFbo;
  }
  void resolve() {
    // Nothing to copy when the screen passes went straight to the window or have been resolved
    // already.
    if (!screenDrawn || !msaaFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A scissor left on would clip the blit.
    glDisable(GL_SCISSOR_TEST);
    // Resolving a multisampled buffer needs source and destination rectangles of the same size, so
    // this copies one to one.
    glBlitFramebuffer(0, 0, msaaSize.x, msaaSize.y, 0, 0, msaaSize.x, msaaSize.y,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Puts the pass's framebuffer back, so drawing can go on after a resolve in mid-pass.
    glBindFramebuffer(GL_FRAMEBUFFER, screenPass ? msaaFbo : 0);
    screenDrawn = false;
  }
};

GlRenderDevice::GlRenderDevice(glm::ivec2 screenSize, int samples)
    : impl_(std::make_unique<Impl>()) {
  // 0 and 1 both mean no multisampling. A larger count is a request, which screenFbo drops if the
  // buffer cannot be made.
  impl_->samples = samples > 1 ? samples : 0;
  impl_->es = !epoxy_is_desktop_gl();
  int version = epoxy_gl_version();
  // The version is ten times the major number plus the minor, so 33 is 3.3. The check comes before
  // the shaders are built, as their version lines depend on it.
  if ((impl_->es && version < 30) || (!impl_->es && version < 33))
    throw std::runtime_error("OpenGL 3.3 or OpenGL ES 3.0 is required, got version " +
                             std::to_string(version));
  impl_->screen = screenSize;
  impl_->lit = makeProgram(impl_->es, true);
  impl_->unlit = makeProgram(impl_->es, false);
  uint8_t white[4] = {255, 255, 255, 255};
  // The fallback for draws without a usable texture. White leaves the other colours unchanged when
  // multiplied, and destroyTexture refuses to remove it.
  impl_->white = createTexture({.width = 1, .height = 1, .channels = 4, .pixels = white});
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

GlRenderDevice::~GlRenderDevice() {
  impl_->releaseMsaa();
#ifndef __EMSCRIPTEN__
  while (!impl_->readbacks.empty()) releaseReadback(impl_->readbacks.begin()->first);
  // Comes after the read-backs are released, because releasing one moves its buffer into this
  // list.
  for (auto& [size, buffer] : impl_->spareBuffers) glDeleteBuffers(1, &buffer);
#endif
  for (auto& [h, m] : impl_->meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  // The targets' colour textures are not deleted here, since they are in the texture table cleared
  // next.
  for (auto& [h, t] : impl_->targets) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteRenderbuffers(1, &t.depth);
  }
  for (auto& [h, t] : impl_->textures) glDeleteTextures(1, &t.id);
  glDeleteProgram(impl_->lit.id);
  glDeleteProgram(impl_->unlit.id);
}

std::string GlRenderDevice::description() const {
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return str(GL_RENDERER) + " / " + str(GL_VERSION);
}

bool GlRenderDevice::isEs() const { return impl_->es; }

// Builds the unlit and then the lit program for the given dialect and throws them away, stopping
// at the first failure with its message in the log. The dialect need not be the one the device
// itself uses.
bool GlRenderDevice::compileCheck(bool es, std::string* log) {
  for (bool lit : {false, true}) {
    GLuint p = linkProgram(es, lit, log);
    if (!p) return false;
    glDeleteProgram(p);
  }
  return true;
}

MeshHandle GlRenderDevice::createMesh(const Vertex* vertices, size_t vertexCount,
                                      const uint32_t* indices, size_t indexCount,
                                      BufferUsage usage) {
  GlMesh m;
  m.usage = usage == BufferUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  // The vertex array must be bound first: it records the element buffer and the attribute layout
  // set up below, so draw has only to bind the array.
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  // Unbound so that later element buffer bindings do not change this mesh.
  glBindVertexArray(0);
  MeshHandle h = impl_->next++;
  impl_->meshes[h] = m;
  // The capacities are still 0, so a mesh with data gets its storage allocated here. Creation
  // therefore counts as one upload in the statistics.
  updateMesh(h, vertices, vertexCount, indices, indexCount);
  return h;
}

void GlRenderDevice::updateMesh(MeshHandle mesh, const Vertex* vertices, size_t vertexCount,
                                const uint32_t* indices, size_t indexCount) {
  auto it = impl_->meshes.find(mesh);
  if (it == impl_->meshes.end()) return;
  GlMesh& m = it->second;
  // Brings the mesh's element buffer along, which is why just the vertex buffer is bound by hand.
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  // Growing buffers reallocate; shrinking ones reuse storage so dynamic meshes do not churn.
  if (vertexCount > m.vertexCapacity || m.usage == GL_STATIC_DRAW) {
    // A static mesh is reallocated at each update. A dynamic one with room for 100 vertices takes
    // 60 in place and keeps its capacity, while 120 makes it grow.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * sizeof(Vertex)), vertices, m.usage);
    m.vertexCapacity = vertexCount;
  } else if (vertexCount) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertexCount * sizeof(Vertex)), vertices);
  }
  if (indexCount > m.indexCapacity || m.usage == GL_STATIC_DRAW) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount * sizeof(uint32_t)), indices,
                 m.usage);
    m.indexCapacity = indexCount;
  } else if (indexCount) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indexCount * sizeof(uint32_t)), indices);
  }
  // Set even when the storage is reused, so old indices beyond the new end are not drawn.
  m.indexCount = GLsizei(indexCount);
  glBindVertexArray(0);
  ++stats_.meshUploads;
}

void GlRenderDevice::destroyMesh(MeshHandle mesh) {
  auto it = impl_->meshes.find(mesh);
  if (it == impl_->meshes.end()) return;
  glDeleteVertexArrays(1, &it->second.vao);
  glDeleteBuffers(1, &it->second.vbo);
  glDeleteBuffers(1, &it->second.ebo);
  impl_->meshes.erase(it);
}

// Sizes below 1 become 1. Null pixels allocate storage with undefined contents, which is how
// render targets get their texture.
TextureHandle GlRenderDevice::createTexture(const TextureDesc& desc) {
  GlTexture t;
  t.width = std::max(desc.width, 1);
  t.height = std::max(desc.height, 1);
  t.channels = desc.channels;
  GLenum internal, format;
  formatFor(desc.channels, internal, format);
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // Rows are packed tightly: three RGB pixels take 9 bytes, where GL's default alignment of 4
  // would step 12 bytes to the next row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<uint8_t> expanded;
  if (desc.channels == 1 && !SWIZZLE_COVERAGE && desc.pixels)
    expanded = coverageAsRgba(desc.pixels, t.width, t.height);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), t.width, t.height, 0, format, GL_UNSIGNED_BYTE,
               expanded.empty() ? desc.pixels : expanded.data());
  GLint filter = desc.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  GLint wrap = desc.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  // The default minifying filter expects mipmaps, and none are made here, so without this the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (desc.channels == 1 && SWIZZLE_COVERAGE) {
    // Coverage textures (glyph atlases) read as white with the coverage as alpha.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  }
  TextureHandle h = impl_->next++;
  impl_->textures[h] = t;
  ++stats_.textureUploads;
  return h;
}

// Replaces a rectangle with tightly packed rows in the channel count the texture was created with.
// The rectangle has to lie inside the texture. An unknown handle, null pixels or an empty
// rectangle is ignored.
void GlRenderDevice::updateTexture(TextureHandle texture, int x, int y, int width, int height,
                                   const uint8_t* pixels) {
  auto it = impl_->textures.find(texture);
  if (it == impl_->textures.end() || !pixels || width <= 0 || height <= 0) return;
  GLenum internal, format;
  formatFor(it->second.channels, internal, format);
  glBindTexture(GL_TEXTURE_2D, it->second.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<uint8_t> expanded;
  if (it->second.channels == 1 && !SWIZZLE_COVERAGE)
    expanded = coverageAsRgba(pixels, width, height);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, format, GL_UNSIGNED_BYTE,
                  expanded.empty() ? pixels : expanded.data());
  ++stats_.textureUploads;
}

void GlRenderDevice::destroyTexture(TextureHandle texture) {
  auto it = impl_->textures.find(texture);
  // The white texture stays, since draw relies on finding it when another is missing.
  if (it == impl_->textures.end() || texture == impl_->white) return;
  glDeleteTextures(1, &it->second.id);
  impl_->textures.erase(it);
}

// Makes a colour texture and a depth buffer of the same size. The contents are undefined until a
// pass clears or fills them. Failure returns 0, which beginPass would take for the screen, so
// check the result.
RenderTargetHandle GlRenderDevice::createRenderTarget(int width, int height) {
  GlTarget t;
  t.width = std::max(width, 1);
  t.height = std::max(height, 1);
  t.texture = createTexture({.width = t.width,
                             .height = t.height,
                             .channels = 4,
                             .filter = TextureFilter::Linear,
                             .wrap = TextureWrap::Clamp});
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                         impl_->textures[t.texture].id, 0);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Back to the pass being drawn, which may be the screen's own buffer.
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->screenPass ? impl_->msaaFbo : 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteRenderbuffers(1, &t.depth);
    destroyTexture(t.texture);
    return 0;
  }
  RenderTargetHandle h = impl_->next++;
  impl_->targets[h] = t;
  return h;
}

TextureHandle GlRenderDevice::renderTargetTexture(RenderTargetHandle target) const {
  auto it = impl_->targets.find(target);
  return it == impl_->targets.end() ? 0 : it->second.texture;
}

// Target 0 is the screen. An unknown target gives a size of zero.
glm::ivec2 GlRenderDevice::renderTargetSize(RenderTargetHandle target) const {
  if (target == 0) return impl_->screen;
  auto it = impl_->targets.find(target);
  return it == impl_->targets.end() ? glm::ivec2(0)
                                    : glm::ivec2(it->second.width, it->second.height);
}

void GlRenderDevice::destroyRenderTarget(RenderTargetHandle target) {
  auto it = impl_->targets.find(target);
  if (it == impl_->targets.end()) return;
  glDeleteFramebuffers(1, &it->second.fbo);
  glDeleteRenderbuffers(1, &it->second.depth);
  // The texture goes with its target. Draws still naming its handle get the white texture.
  destroyTexture(it->second.texture);
  impl_->targets.erase(it);
}

glm::ivec2 GlRenderDevice::screenSize() const { return impl_->screen; }
void GlRenderDevice::setScreenSize(glm::ivec2 size) { impl_->screen = size; }

// Copies a rectangle (x, y, width, height) of the source over the whole target, colour only,
// smoothed when the sizes differ. A source of 0 means the screen. From (100, 50, 800, 600) it
// reads the corners (100, 50) to (900, 650).
void GlRenderDevice::copyToTarget(RenderTargetHandle from, glm::ivec4 fromRect,
                                  RenderTargetHandle to) {
  auto dst = impl_->targets.find(to);
  if (dst == impl_->targets.end()) return;
  GLuint source = 0;
  if (from) {
    auto src = impl_->targets.find(from);
    if (src == impl_->targets.end()) return;
    source = src->second.fbo;
  } else if (impl_->msaaFbo) {
    // A multisampled buffer cannot be stretched: it is resolved into the window's first.
    impl_->resolve();
  }
  // The scissor test applies to blits too.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst->second.fbo);
  glBlitFramebuffer(fromRect.x, fromRect.y, fromRect.x + fromRect.z, fromRect.y + fromRect.w, 0, 0,
                    dst->second.width, dst->second.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // Leaves framebuffer 0 bound rather than the earlier pass's, so start a new pass before drawing
  // again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Binds the output and clears it as asked. A target handle that is not found falls back to the
// screen.
void GlRenderDevice::beginPass(const RenderPass& pass) {
  GLuint fbo = 0;
  glm::ivec2 size = impl_->screen;
  bool toScreen = true;
  if (pass.target) {
    auto it = impl_->targets.find(pass.target);
    if (it != impl_->targets.end()) {
      fbo = it->second.fbo;
      size = {it->second.width, it->second.height};
      toScreen = false;
    }
  }
  if (toScreen) {
    fbo = impl_->screenFbo();
    // Set once per pass, not per draw, so that the next resolve has something to copy. It stays
    // false when drawing goes straight to the window.
    impl_->screenDrawn = fbo != 0;
  }
  impl_->screenPass = toScreen;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  // A viewport without width means the whole output.
  glm::ivec4 vp = pass.viewport.z > 0 ? pass.viewport : glm::ivec4(0, 0, size.x, size.y);
  glViewport(vp.x, vp.y, vp.z, vp.w);
  impl_->passSize = size;
  impl_->passViewport = vp;
  GLbitfield clear = 0;
  glDisable(GL_SCISSOR_TEST);
  if (pass.viewport.z > 0) {
    // Clearing a camera's viewport must not wipe the rest of the target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.z, vp.w);
  }
  if (pass.clearColor) {
    glClearColor(pass.clearColor->x, pass.clearColor->y, pass.clearColor->z, pass.clearColor->w);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  if (pass.clearDepth) {
    // Clearing obeys the depth mask, and an earlier draw with depth writes off would otherwise
    // leave the old depth in place.
    glDepthMask(GL_TRUE);
    clear |= GL_DEPTH_BUFFER_BIT;
  }
  if (clear) glClear(clear);
  glDisable(GL_SCISSOR_TEST);
  ++stats_.passes;
}

// Takes effect from the next lit draw, because draw reads it afresh each time.
void GlRenderDevice::setLighting(const LightingState& lighting) { impl_->lighting = lighting; }

// Sets blending, depth, culling and scissor on each call, so draws do not inherit them from one
// another. Unknown meshes and empty ranges are skipped without being counted.
void GlRenderDevice::draw(const DrawCall& call) {
  auto mit = impl_->meshes.find(call.mesh);
  if (mit == impl_->meshes.end()) return;
  const GlMesh& mesh = mit->second;
  if (call.firstIndex >= uint32_t(mesh.indexCount)) return;
  // A count of 0 means all indices from the first one on. With 36 indices, a first index of 30 and
  // a count of 12, the clamp below leaves 6.
  GLsizei count =
      call.indexCount ? GLsizei(call.indexCount) : mesh.indexCount - GLsizei(call.firstIndex);
  count = std::min(count, mesh.indexCount - GLsizei(call.firstIndex));
  if (count <= 0) return;

  const Program& p = call.program == ShaderProgram::Lit ? impl_->lit : impl_->unlit;
  if (impl_->current != &p) {
    glUseProgram(p.id);
    impl_->current = &p;
  }
  glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(call.model));
  // The inverse transpose keeps normals perpendicular to the surface when the model is scaled
  // unevenly.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(call.model)));
  glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(call.viewProjection));
  glUniform4fv(p.tilingOffset, 1, glm::value_ptr(call.tilingOffset));
  glUniform4fv(p.color, 1, glm::value_ptr(call.color));
  if (call.program == ShaderProgram::Lit) {
    // Normalising a zero vector would give NaN, so an unset direction shines straight down.
    glm::vec3 dir = glm::length(impl_->lighting.direction) > 0.0f
                        ? glm::normalize(impl_->lighting.direction)
                        : glm::vec3(0, -1, 0);
    glUniform3fv(p.lightDirection, 1, glm::value_ptr(dir));
    glm::vec3 light = impl_->lighting.color * impl_->lighting.intensity;
    glUniform3fv(p.lightColor, 1, glm::value_ptr(light));
    glUniform3fv(p.ambient, 1, glm::value_ptr(impl_->lighting.ambient));
  }
  auto tit = impl_->textures.find(call.texture ? call.texture : impl_->white);
  // A handle whose texture is gone draws as white, so the lookup below is valid.
  if (tit == impl_->textures.end()) tit = impl_->textures.find(impl_->white);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tit->second.id);
  glUniform1i(p.mainTex, 0);

  if (call.blend == BlendMode::Alpha) {
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one, so an opaque target stays opaque: source alpha 0.5
    // over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  if (call.depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(call.depthWrite ? GL_TRUE : GL_FALSE);
  if (call.cullBack) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Left-handed data under a left-handed projection keeps clockwise-in-view triangles in front.
    glFrontFace(GL_CW);
  } else {
    glDisable(GL_CULL_FACE);
  }
  if (call.scissor) {
    glEnable(GL_SCISSOR_TEST);
    // A negative width or height is a GL error, so it becomes 0, which clips everything away.
    glScissor(call.scissorRect.x, call.scissorRect.y, std::max(call.scissorRect.z, 0),
              std::max(call.scissorRect.w, 0));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glBindVertexArray(mesh.vao);
  // The last argument is a byte offset into the mesh's element buffer, four bytes per index.
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(uintptr_t(call.firstIndex) * sizeof(uint32_t)));
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  ++stats_.drawCalls;
}

// Reads from the framebuffer now bound and waits for its drawing to finish. GL is asked for four
// channels whatever the caller wants, and other counts are converted afterwards.
ImageData GlRenderDevice::readPixels(int x, int y, int width, int height, int channels) {
  ImageData rgba(std::max(width, 0), std::max(height, 0), 4);
  if (rgba.empty()) return rgba;
  // A multisampled buffer cannot be read directly: the screen is read once resolved.
  const bool resolved = impl_->screenPass && impl_->msaaFbo;
  if (resolved) {
    // Forces the copy: beginPass alone sets this flag, so anything drawn since an earlier resolve
    // in the same pass would be missed.
    impl_->screenDrawn = true;
    impl_->resolve();
    // The resolve has bound the multisampled buffer again, and the pixels are in the window's.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.pixels.data());
  if (resolved) glBindFramebuffer(GL_FRAMEBUFFER, impl_->msaaFbo);
  return channels == 4 ? rgba : rgba.withChannels(channels);
}

#ifdef __EMSCRIPTEN__
// WebGL cannot map buffers, so here a read-back yields handle 0, is ready at once and maps to
// null. Callers have to use readPixels instead.
ReadbackHandle GlRenderDevice::beginReadback(int, int, int, int) { return 0; }
bool GlRenderDevice::readbackReady(ReadbackHandle) { return true; }
const uint8_t* GlRenderDevice::mapReadback(ReadbackHandle) { return nullptr; }
void GlRenderDevice::releaseReadback(ReadbackHandle) {}
#else
ReadbackHandle GlRenderDevice::beginReadback(int x, int y, int width, int height) {
  // The screen's next frame overwrites it: only offscreen targets are read later.
  if (width <= 0 || height <= 0 || impl_->screenPass) return 0;
  Impl::Readback r;
  GLint framebuffer = 0;
  // The source is whatever is bound for drawing now, so begin the read-back while the target's
  // pass is current, and keep the target until the rows are read.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  r.framebuffer = GLuint(framebuffer);
  r.x = x, r.y = y, r.width = width, r.height = height;
  r.size = size_t(width) * size_t(height) * 4;
  // Sizes must match exactly, because the whole buffer is mapped by its size later.
  auto spare = std::find_if(impl_->spareBuffers.begin(), impl_->spareBuffers.end(),
                            [&](const auto& b) { return b.first == r.size; });
  if (spare != impl_->spareBuffers.end()) {
    r.buffer = spare->second;
    impl_->spareBuffers.erase(spare);
  } else {
    glGenBuffers(1, &r.buffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer);
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(r.size), nullptr, GL_STREAM_READ);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  }
  // Nothing is read until the drawing is done: reading now would wait for it.
  r.drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Sends the drawing and its fence to the driver now, so they can progress before the first poll.
  glFlush();
  const ReadbackHandle handle = impl_->next++;
  impl_->readbacks[handle] = r;
  return handle;
}

namespace {
// The first poll of a fence also submits it: a fence still sitting in the command queue is one a
// driver may never get to, however long we wait.
bool signalled(GLsync fence, bool& flushed) {
  const GLbitfield flags = flushed ? 0 : GL_SYNC_FLUSH_COMMANDS_BIT;
  flushed = true;
  // The timeout of zero makes this a poll that does not wait.
  const GLenum status = glClientWaitSync(fence, flags, 0);
  // A failed wait counts as done, because polling the same fence again would hardly help.
  return status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED ||
         status == GL_WAIT_FAILED;
}
}  // namespace

// Does one step per call: wait for the drawing, read a batch of rows, or check that the copy is
// finished. Call it once a frame until it returns true. An unknown handle is ready at once, and
// mapping it gives null.
bool GlRenderDevice::readbackReady(ReadbackHandle handle) {
  auto it = impl_->readbacks.find(handle);
  if (it == impl_->readbacks.end()) return true;
  Impl::Readback& r = it->second;
  if (r.polls >= Impl::READBACK_MAX_POLLS) return true;
  if (r.rowsRead < r.height) {
    // Rows are read once the drawing of every read-back started so far has finished: a software
    // renderer reading pixels first finishes all the drawing queued before, this target's or not.
    for (auto& [other, o] : impl_->readbacks) {
      if (o.rowsRead < o.height && !signalled(o.drawn, o.drawnFlushed)) {
        ++r.polls;
        return false;
      }
    }
    // At 1920 by 1080 a batch is 262144 / 1920 = 136 rows, so reading takes 8 calls, the last with
    // 128 rows. The copy is first checked on the call after that. A width above the batch size
    // still reads one row.
    impl_->readRows(r, std::max(1, Impl::READBACK_PIXELS_PER_CALL / r.width));
    return false;
  }
  if (signalled(r.copied, r.copiedFlushed)) return true;
  ++r.polls;
  return false;
}

const uint8_t* GlRenderDevice::mapReadback(ReadbackHandle handle) {
  auto it = impl_->readbacks.find(handle);
  if (it == impl_->readbacks.end()) return nullptr;
  Impl::Readback& r = it->second;
  // Mapping before the read-back is ready is allowed: the remaining rows are read now, at the
  // price of waiting. This has to precede the mapping, since GL may not write to a mapped buffer.
  if (r.rowsRead < r.height) impl_->readRows(r, r.height);
  // Repeated calls return the same pointer, which is valid until releaseReadback. A failed mapping
  // stays null and is tried again next time.
  if (!r.mapped) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer);
    r.mapped = static_cast<const uint8_t*>(
        glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(r.size), GL_MAP_READ_BIT));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  }
  return r.mapped;
}

// Ends a read-back at any stage and keeps its buffer for reuse. Pointers from mapReadback are dead
// afterwards.
void GlRenderDevice::releaseReadback(ReadbackHandle handle) {
  auto it = impl_->readbacks.find(handle);
  if (it == impl_->readbacks.end()) return;
  Impl::Readback& r = it->second;
  if (r.mapped) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer);
    // A buffer still mapped could not take the pixels of its next read-back.
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  }
  if (r.drawn) glDeleteSync(r.drawn);
  if (r.copied) glDeleteSync(r.copied);
  if (impl_->spareBuffers.size() >= Impl::MAX_SPARE_BUFFERS) {
    // With eight spares held, the one kept longest goes to make room.
    glDeleteBuffers(1, &impl_->spareBuffers.front().second);
    impl_->spareBuffers.erase(impl_->spareBuffers.begin());
  }
  impl_->spareBuffers.emplace_back(r.size, r.buffer);
  impl_->readbacks.erase(it);
}
#endif

// Call after the last screen pass and before the window is shown, or the multisampled drawing does
// not reach it.
void GlRenderDevice::resolveScreen() { impl_->resolve(); }

// Gives 0 until the first screen pass has made the buffer, and also when the driver could not
// provide one.
int GlRenderDevice::screenSamples() const { return impl_->msaaFbo ? impl_->samples : 0; }

}  // namespace platform
