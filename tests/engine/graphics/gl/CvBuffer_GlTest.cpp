/*
 * Drives the GL vertex and index buffers through the graphics factory and checks what they store
 * and which GL calls they cost. A typical test first brings a buffer and the binding caches into a
 * known state, then creates a GlCallCounter, so that only the calls of the next steps are counted.
 * Two tests also replace entries of the glApi() table, to record map sizes or to force the path
 * without GL_OES_mapbuffer. Contents are compared on OpenGL ES 3 alone, by mapping whichever
 * buffer the test left bound to the target.
 */
#include "engine/graphics/gl/CvBuffer_Gl.h"

#include "GlTestSupport.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/gl/CvIndexBuffer_Gl.h"
#include "engine/graphics/gl/CvRenderableObject_Gl.h"

#include <cstring>
#include <functional>

namespace {

using BufferGl = GlGraphicsTest;

// Reads the buffer currently bound to `target`, so the caller must have left the right one bound.
// A failed map yields `size` zero bytes, because the vector is value-initialised and the copy is
// skipped.
std::vector<std::uint8_t> readBack(GLenum target, int size)
{
    // OpenGL ES has no buffer read-back before 3.0: map for reading.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // The range must lie within the buffer's storage: GL refuses a longer one and returns null.
    void* p = glApi().MapBufferRange(target, 0, size, GL_MAP_READ_BIT);
    if (p != nullptr)
        std::memcpy(bytes.data(), p, bytes.size());
    glApi().UnmapBuffer(target);
    return bytes;
}

TEST_P(BufferGl, FactoryMakesTheClassesOfTheVersion)
{
    std::unique_ptr<CvBuffer> buffer = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STATIC);
    std::unique_ptr<CvIndexBuffer> indices = getGraphicsFactory()->createIndexBuffer(BUFFER_USAGE_STREAM);
    if (es3()) {
        EXPECT_NE(dynamic_cast<CvBuffer_Gl3*>(buffer.get()), nullptr);
        EXPECT_NE(dynamic_cast<CvIndexBuffer_Gl3*>(indices.get()), nullptr);
    } else {
        EXPECT_NE(dynamic_cast<CvBuffer_Gl2*>(buffer.get()), nullptr);
        EXPECT_NE(dynamic_cast<CvIndexBuffer_Gl2*>(indices.get()), nullptr);
    }
    // The cast to the common GL base works in both versions, so the translation of the usage is
    // checked once for each family: STATIC for the vertex buffer, STREAM for the index buffer.
    EXPECT_EQ(static_cast<CvBuffer_Gl*>(buffer.get())->glUsage(), static_cast<std::uint32_t>(GL_STATIC_DRAW));
    EXPECT_EQ(static_cast<CvIndexBuffer_Gl*>(indices.get())->glUsage(), static_cast<std::uint32_t>(GL_STREAM_DRAW));
}

TEST_P(BufferGl, UploadsWholeDataAndBindsOnce)
{
    std::unique_ptr<CvBuffer> buffer = getGraphicsFactory()->createBuffer(BUFFER_USAGE_DYNAMIC);
    const std::uint8_t bytes[6] = { 1, 2, 3, 4, 5, 6 };
    buffer->setData(6, bytes);
    EXPECT_TRUE(buffer->isCreated());
    EXPECT_EQ(buffer->size, 6);
    // The counter starts after setData(), whose own bind must not be counted. The upload leaves
    // the buffer bound, so both bind() calls below have to be answered by the cache with no
    // glBindBuffer.
    GlCallCounter counter;
    static_cast<CvBuffer_Gl*>(buffer.get())->bind();
    static_cast<CvBuffer_Gl*>(buffer.get())->bind();
    EXPECT_EQ(counter.count("glBindBuffer"), 0);
    if (es3()) {
        // No bind is needed before the read-back, since the buffer is still the bound array
        // buffer.
        EXPECT_EQ(readBack(GL_ARRAY_BUFFER, 6), std::vector<std::uint8_t>(bytes, bytes + 6));
    }
}

TEST_P(BufferGl, KeepStorageMapReusesLargeEnoughStorage)
{
    std::unique_ptr<CvBuffer> buffer = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STREAM);
    // With keepStorage a map may reuse storage that is larger than the request. Here 1000 bytes
    // are allocated, a map of 400 fits and allocates nothing, and a map of 1200 does not fit and
    // re-specifies the storage once.
    buffer->keepStorage = true;
    void* p = buffer->map(1000);
    ASSERT_NE(p, nullptr);
    buffer->unmap();
    GlCallCounter counter;
    p = buffer->map(400);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, 400);
    buffer->unmap();
    // `size` reports the storage, not the last request, so it stays 1000 after the map of 400
    // bytes.
    EXPECT_EQ(buffer->size, 1000);
    EXPECT_EQ(counter.count("glBufferData"), 0);
    counter.clear();
    p = buffer->map(1200);
    ASSERT_NE(p, nullptr);
    buffer->unmap();
    EXPECT_EQ(buffer->size, 1200);
    EXPECT_EQ(counter.count("glBufferData"), 1);
}

// What the map calls hand to GL: the length of each MapBufferRange, the size of each
// BufferSubData (the copy uploaded on unmap without GL_OES_mapbuffer).
std::vector<GLsizeiptr>& mappedExtents()
{
    // The replaced GL entry points are plain function pointers and cannot capture anything, so
    // both recorders share this list.
    static std::vector<GLsizeiptr> extents;
    return extents;
}
// The real entry points behind the recorders. They must be saved before the recorders go into the
// table, because each recorder calls through its pointer unchecked.
decltype(GlApi::MapBufferRange) forwardMapBufferRange = nullptr;
decltype(GlApi::BufferSubData) forwardBufferSubData = nullptr;

// The signature and GL_APIENTRY have to match the table entry, since the buffer code calls this
// function in place of the GL one.
void* GL_APIENTRY recordMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    mappedExtents().push_back(length);
    return forwardMapBufferRange(target, offset, length, access);
}

void GL_APIENTRY recordBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    mappedExtents().push_back(size);
    forwardBufferSubData(target, offset, size, data);
}

// Vertex and index buffers map alike: a map that reuses larger kept storage covers the bytes
// asked for, not the whole storage (whose tail the caller does not write: the copy of an
// OpenGL ES 2 map without GL_OES_mapbuffer would upload zeros over it).
TEST_P(BufferGl, AMapOfKeptStorageCoversTheRequestedBytesInBothFamilies)
{
    // CvBuffer and CvIndexBuffer are driven through the same two closures, so a single loop checks
    // both. The closures hold references to the local unique_ptrs, which outlive the array.
    struct Family {
        const char* name;
        std::function<void*(std::int32_t)> map;
        std::function<void()> unmap;
    };
    std::unique_ptr<CvBuffer> vertices = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STREAM);
    std::unique_ptr<CvIndexBuffer> indices = getGraphicsFactory()->createIndexBuffer(BUFFER_USAGE_STREAM);
    vertices->keepStorage = true;
    indices->keepStorage = true;
    const Family families[] = {
        { "vertex", [&](std::int32_t n) { return vertices->map(n); }, [&] { vertices->unmap(); } },
        { "index", [&](std::int32_t n) { return indices->map(n); }, [&] { indices->unmap(); } },
    };
    auto savedMap = glApi().MapBufferOES;
    auto savedUnmap = glApi().UnmapBufferOES;
    forwardMapBufferRange = glApi().MapBufferRange;
    forwardBufferSubData = glApi().BufferSubData;
    // OpenGL ES 3 reports the extent through MapBufferRange. On ES 2 a MapBufferOES call would
    // take no length and show nothing, so removing it moves the extent to the BufferSubData
    // upload.
    if (!es3()) {
        glApi().MapBufferOES = nullptr; // the copy path, whose upload shows the extent
        glApi().UnmapBufferOES = nullptr;
    }
    glApi().MapBufferRange = recordMapBufferRange;
    glApi().BufferSubData = recordBufferSubData;
    for (const Family& family : families) {
        ASSERT_NE(family.map(64), nullptr) << family.name;
        family.unmap();
        // The first map only creates 64 bytes of storage. Its recorded extent is dropped so that
        // the list describes the second map alone.
        mappedExtents().clear();
        auto* bytes = static_cast<std::uint8_t*>(family.map(16));
        ASSERT_NE(bytes, nullptr) << family.name;
        std::memset(bytes, 0x22, 16);
        family.unmap();
        // Comparing the whole list checks two things: the extent is 16 rather than the 64 bytes
        // kept, and one call was made rather than several.
        EXPECT_EQ(mappedExtents(), std::vector<GLsizeiptr> { 16 }) << family.name;
    }
    EXPECT_EQ(vertices->size, 64) << "the storage is kept";
    EXPECT_EQ(indices->gpuSize, 64) << "the storage is kept";
    glApi().MapBufferRange = forwardMapBufferRange;
    glApi().BufferSubData = forwardBufferSubData;
    glApi().MapBufferOES = savedMap;
    glApi().UnmapBufferOES = savedUnmap;
}

TEST_P(BufferGl, OrphansBeforeReSpecifying)
{
    std::unique_ptr<CvBuffer> buffer = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STREAM);
    // With orphanOnMap, a map of a buffer that already has storage is expected to cost two
    // glBufferData calls: one gives up the old storage, the other specifies the new. The first map
    // lies outside the counter.
    buffer->orphanOnMap = true;
    buffer->map(64);
    buffer->unmap();
    GlCallCounter counter;
    auto* p = static_cast<std::uint8_t*>(buffer->map(32));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 32; ++i)
        p[i] = static_cast<std::uint8_t>(i);
    buffer->unmap();
    EXPECT_EQ(counter.count("glBufferData"), 2);
    if (es3()) {
        std::vector<std::uint8_t> expected(32);
        for (int i = 0; i < 32; ++i)
            expected[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        // The read-back shows that the 32 bytes written through the pointer ended up in the new
        // storage, not in the orphaned one.
        EXPECT_EQ(readBack(GL_ARRAY_BUFFER, 32), expected);
    }
}

TEST_P(BufferGl, WithoutMapBufferOesMapsWriteIntoACopyUploadedOnUnmap)
{
    if (es3())
        GTEST_SKIP() << "OpenGL ES 3 maps buffer ranges";
    auto savedMap = glApi().MapBufferOES;
    auto savedUnmap = glApi().UnmapBufferOES;
    // Both entries are cleared before the first map, so that map and unmap agree on using the CPU
    // copy.
    glApi().MapBufferOES = nullptr;
    glApi().UnmapBufferOES = nullptr;
    std::unique_ptr<CvBuffer> vertices = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STREAM);
    std::unique_ptr<CvIndexBuffer> indices = getGraphicsFactory()->createIndexBuffer(BUFFER_USAGE_STREAM);
    {
        GlCallCounter counter;
        auto* v = static_cast<std::uint8_t*>(vertices->map(48));
        auto* i = static_cast<std::uint8_t*>(indices->map(12));
        ASSERT_NE(v, nullptr);
        ASSERT_NE(i, nullptr);
        // Index 47 is the last of the 48 bytes, so the zero fill has to reach the end of the copy.
        EXPECT_EQ(v[47], 0) << "the copy starts zeroed";
        std::memset(v, 1, 48);
        std::memset(i, 2, 12);
        // Writing into the copy is plain memory access. Nothing reaches GL until unmap, which then
        // uploads once for each buffer, two in all.
        EXPECT_EQ(counter.count("glBufferSubData"), 0);
        vertices->unmap();
        indices->unmap();
        EXPECT_EQ(counter.count("glBufferSubData"), 2);
        // A second unmap has no copy left to upload.
        vertices->unmap();
        EXPECT_EQ(counter.count("glBufferSubData"), 2);
    }
    glApi().MapBufferOES = savedMap;
    glApi().UnmapBufferOES = savedUnmap;
}

TEST_P(BufferGl, IndexBufferUploadsItsCpuCopyOncePerChange)
{
    std::unique_ptr<CvIndexBuffer> indices = getGraphicsFactory()->createIndexBuffer(BUFFER_USAGE_STATIC);
    // The `false` keeps the CPU copy after the upload, which is why `copy` can still be compared
    // with the GPU contents further down.
    std::uint8_t* copy = indices->allocCpuData(12, false);
    for (int i = 0; i < 12; ++i)
        copy[i] = static_cast<std::uint8_t>(i);
    GlCallCounter counter;
    // The first call uploads and clears the dirty state, so the second finds nothing to do and the
    // count stays at 1.
    indices->uploadIfDirty();
    indices->uploadIfDirty();
    EXPECT_EQ(counter.count("glBufferData"), 1);
    EXPECT_EQ(indices->gpuSize, 12);
    EXPECT_TRUE(indices->isCreated());
    if (es3()) {
        EXPECT_EQ(readBack(GL_ELEMENT_ARRAY_BUFFER, 12), std::vector<std::uint8_t>(copy, copy + 12));
    }
    // Releasing the GPU buffer has to mark the CPU copy dirty again. Otherwise the next
    // uploadIfDirty() would skip the upload and leave no GPU buffer behind it.
    indices->releaseGpuBuffer();
    EXPECT_FALSE(indices->isCreated());
    EXPECT_TRUE(indices->cpuDirty);
    indices->uploadIfDirty();
    EXPECT_TRUE(indices->isCreated());
}

TEST_P(BufferGl, FreesTheCpuCopyAfterUploadWhenAsked)
{
    std::unique_ptr<CvIndexBuffer> indices = getGraphicsFactory()->createIndexBuffer(BUFFER_USAGE_STATIC);
    // With `true` the CPU copy is given up once uploaded, so both its pointer and its length must
    // be reset. A pointer returned by allocCpuData() must not be used after that upload.
    indices->allocCpuData(8, true);
    indices->uploadIfDirty();
    EXPECT_EQ(indices->cpuData(), nullptr);
    EXPECT_EQ(indices->cpuLength(), 0u);
}

TEST_P(BufferGl, ElementBufferBindingFollowsTheCurrentRenderable)
{
    std::unique_ptr<CvIndexBuffer> indices = getGraphicsFactory()->createIndexBuffer(BUFFER_USAGE_STATIC);
    auto* glIndices = static_cast<CvIndexBuffer_Gl*>(indices.get());
    glIndices->bind();
    GlCallCounter counter;
    glIndices->bind();
    EXPECT_EQ(counter.count("glBindBuffer"), 0);
    // In OpenGL ES 3 the element buffer binding belongs to the bound vertex array object, so the
    // cached name is kept by the current renderable instead of one global variable.
    CvRenderableObject_Gl* current = CvRenderableObject_Gl::current();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->elementBuffer(), glIndices->glName());
    // The name is saved first because `glIndices` dangles after the reset. The renderable must
    // forget it too: GL may hand a deleted name out again, and a stale entry would make a new
    // buffer look bound.
    const std::uint32_t name = glIndices->glName();
    indices.reset();
    EXPECT_NE(current->elementBuffer(), name);
}

TEST_P(BufferGl, DestroyingTheBoundArrayBufferResetsTheCache)
{
    std::unique_ptr<CvBuffer> buffer = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STATIC);
    // Null data still allocates 4 bytes, and it leaves the buffer bound, which the next check
    // relies on.
    buffer->setData(4, nullptr);
    EXPECT_EQ(boundArrayBuffer(), buffer.get());
    buffer.reset();
    // The cache must not keep the deleted buffer's pointer. It falls back to a non-null buffer
    // whose slot is 0, so callers can go on reading through it.
    EXPECT_NE(boundArrayBuffer(), nullptr);
    EXPECT_EQ(boundArrayBuffer()->slot(), 0);
    std::unique_ptr<CvBuffer> next = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STATIC);
    GlCallCounter counter;
    next->setData(4, nullptr);
    // The next buffer may get the address or the GL name of the deleted one. A stale cache could
    // then skip this bind, so exactly one glBindBuffer is required.
    EXPECT_EQ(counter.count("glBindBuffer"), 1);
}

// Runs each test of the suite twice, once with an OpenGL ES 3 context and once with ES 2.
INSTANTIATE_TEST_SUITE_P(Contexts, BufferGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
