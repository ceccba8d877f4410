// The camera: the key-count rule, the chained per-key matrices, the script
// to view conversion, the frame view and the projection.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "scene/camera.h"

namespace glyph {
namespace {

void expectBlockEq(const Matrix4& actual, const Matrix4& expected, float tolerance) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << r << "," << c;
}

void expectMatrixEq(const Matrix4& actual, const Matrix4& expected) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(actual[r][c], expected[r][c]) << r << "," << c;
}

class CameraTest : public ::testing::Test {
protected:
    std::unique_ptr<Camera> camera = std::make_unique<Camera>();
};

TEST_F(CameraTest, KeyCountIsOneMoreThanTheHighestIndexSeen) {
    struct Call {
        bool rotation;
        int32_t index;
        int32_t keyCountAfter;
    };
    const Call calls[] = {
        {false, 5, 6}, {true, 2, 6}, {true, 6, 7}, {false, 0, 7},
        // Outside the table: dropped, nothing written.
        {false, -1, 7}, {true, kMaxCameraKeys, 7}, {false, kMaxCameraKeys - 1, kMaxCameraKeys},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.index);
        if (call.rotation) {
            camera->setKeyRotation(call.index, 1, 2, 3, 4);
        } else {
            camera->setKeyPosition(call.index, 1, 2, 3);
        }
        EXPECT_EQ(camera->keyCount, call.keyCountAfter);
    }
    EXPECT_EQ(camera->keys[3].angle, 0.0f);
    EXPECT_EQ(camera->keys[3].position.x, 0.0f);
    EXPECT_EQ(camera->keys[5].angle, 0.0f);
    EXPECT_EQ(camera->keys[2].position.y, 0.0f);
    EXPECT_EQ(camera->keys[2].axis.y, 2.0f);
}

TEST_F(CameraTest, UnsetKeysBuildIdentityBlocksAtTheOrigin) {
    camera->setKeyPosition(5, 1, 2, 3);
    camera->buildFrameMatrices();
    const Matrix4 expected = Camera::scriptToView(Matrix4());
    for (int i = 0; i < 5; ++i) expectMatrixEq(camera->frameMatrices[i], expected);
    EXPECT_EQ(camera->frameMatrices[5][0][3], 1.0f);
    EXPECT_EQ(camera->frameMatrices[5][1][3], 3.0f);
    EXPECT_EQ(camera->frameMatrices[5][2][3], -2.0f);
}

// Back in script layout the converted matrix is F with rows 1 and 2 mapped
// back; used to look at the chained block before conversion.
Matrix4 scriptBlockOf(const Matrix4& f) {
    Matrix4 s;
    for (int i = 0; i < 3; ++i) {
        s[i][0] = f[0][i];
        s[i][1] = -f[2][i];
        s[i][2] = f[1][i];
    }
    s[0][2] = -f[1][0];
    return s;
}

TEST_F(CameraTest, RotationsChainFromKeyToKey) {
    camera->setKeyPosition(0, 0, 0, 0);
    camera->setKeyRotation(0, 0, 0, 1, 0.1f);
    camera->setKeyPosition(1, 1, 2, 3);
    camera->setKeyRotation(1, 0, 0, 1, 0.2f);
    camera->buildFrameMatrices();
    Matrix4 expected;
    axisAngleRotation(0, 0, 1, 0.3f, expected);
    expectBlockEq(scriptBlockOf(camera->frameMatrices[1]), expected, 1e-4f);
    // Positions are absolute: column 3 is key 1's own position in world axes.
    EXPECT_EQ(camera->frameMatrices[1][0][3], 1.0f);
    EXPECT_EQ(camera->frameMatrices[1][1][3], 3.0f);
    EXPECT_EQ(camera->frameMatrices[1][2][3], -2.0f);
    // The build leaves the last key's own matrix, in script layout, in view.
    EXPECT_EQ(camera->view[3][0], 1.0f);
    EXPECT_EQ(camera->view[3][2], 3.0f);
}

// The chain multiplies earlier keys on the left: about different axes the
// order shows.
TEST_F(CameraTest, LaterRotationsApplyOnTheRight) {
    camera->setKeyRotation(0, 1, 0, 0, 0.5f);
    camera->setKeyRotation(1, 0, 1, 0, 0.7f);
    camera->buildFrameMatrices();
    Matrix4 first;
    Matrix4 second;
    const Vec4 a0 = normalize(Vec4(1, 0, 0));
    const Vec4 a1 = normalize(Vec4(0, 1, 0));
    axisAngleRotation(a0.x, a0.y, a0.z, 0.5f, first);
    axisAngleRotation(a1.x, a1.y, a1.z, 0.7f, second);
    expectMatrixEq(camera->frameMatrices[1], Camera::scriptToView(multiply(first, second)));
}

TEST_F(CameraTest, KeyWithoutRotationKeepsThePreviousBlock) {
    for (int i = 0; i < 3; ++i) camera->setKeyPosition(i, 10.0f * i, 1, 2);
    camera->setKeyRotation(0, 0.2f, 0.9f, -0.4f, 0.6f);
    camera->setKeyRotation(1, 1, 0, 0, 0.05f);
    camera->buildFrameMatrices();
    ASSERT_EQ(camera->keyCount, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(camera->frameMatrices[2][r][c], camera->frameMatrices[1][r][c]);
    EXPECT_EQ(camera->frameMatrices[2][0][3], 20.0f);
}

TEST_F(CameraTest, BuildCopiesViewIntoBase) {
    const Matrix4 fromScript(1, 0, 0, 5, 0, 0, 1, 7, 0, -1, 0, -6, 0, 0, 0, 1);
    camera->view = fromScript;
    camera->buildFrameMatrices();
    expectMatrixEq(camera->base, fromScript);
    // No keys: view keeps the matrix for the whole run.
    expectMatrixEq(camera->view, fromScript);
}

TEST(CameraScriptToView, Conversions) {
    expectMatrixEq(Camera::scriptToView(Matrix4()), Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1));

    Matrix4 tilted;
    tilted[0][2] = 0.5f;
    const Matrix4 f = Camera::scriptToView(tilted);
    EXPECT_EQ(f[1][0], -0.5f);
    EXPECT_EQ(f[2][0], 0.0f);

    // Every element from a distinct source; column 3 and s[3][3] are not read.
    const Matrix4 s(1, 2, 3, 90, 4, 5, 6, 91, 7, 8, 9, 92, 10, 11, 12, 93);
    expectMatrixEq(Camera::scriptToView(s), Matrix4(1, 4, 7, 10, -3, 6, 9, 12, -2, -5, -8, -11, 0, 0, 0, 1));
}

TEST_F(CameraTest, FrameView) {
    // Mark every matrix so a copy shows which one it came from.
    auto mark = [&](int32_t keys) {
        camera->keyCount = keys;
        camera->frameMatrices.assign(static_cast<size_t>(keys), Matrix4());
        for (int32_t i = 0; i < keys; ++i) camera->frameMatrices[static_cast<size_t>(i)][0][3] = static_cast<float>(i);
        camera->base[0][3] = -1.0f;
        camera->view[0][3] = -2.0f;
    };
    struct Row {
        int32_t keyCount;
        int32_t frame;
        float expected;
    };
    const Row rows[] = {
        {7000, 0, 0.0f},    {7000, 6900, 6900.0f}, {7000, 6901, -1.0f}, {7000, 7199, -1.0f},
        {100, 250, 50.0f},  {100, 6900, 0.0f},     {0, 0, -2.0f},       {0, 7000, -2.0f},
        {7000, -1, -2.0f},  {1, 17, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.keyCount << " keys, frame " << row.frame);
        mark(row.keyCount);
        EXPECT_EQ(camera->frameView(row.frame, 6900)[0][3], row.expected);
    }
}

TEST_F(CameraTest, LensAndPerspective) {
    camera->setLens(50.0f, 2550.0f, 0.785f);
    EXPECT_EQ(camera->nearPlane, 50.0f);
    EXPECT_EQ(camera->farPlane, 2550.0f);
    EXPECT_EQ(camera->fovScale, 0.3925f);

    const Matrix4 p = perspective(camera->fovScale, 1.0f, 50.0f, 2550.0f);
    EXPECT_NEAR(p[0][0], 1.0 / 0.3925, 1e-5);
    EXPECT_EQ(p[1][1], p[0][0]);
    EXPECT_FLOAT_EQ(p[2][2], -1.04f);
    EXPECT_FLOAT_EQ(p[2][3], -102.0f);
    EXPECT_EQ(p[3][2], -1.0f);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const bool set = (r == c && r < 3) || (r == 2 && c == 3) || (r == 3 && c == 2);
            if (!set) {
                EXPECT_EQ(p[r][c], 0.0f) << r << "," << c;
            }
        }
    }

    // The half-width is the half-height times the aspect.
    const Matrix4 wide = perspective(0.5f, 2.0f, 1.0f, 3.0f);
    EXPECT_EQ(wide[1][1], 2.0f);
    EXPECT_EQ(wide[0][0], 1.0f);
}

// h = fovScale x near is rounded to float before w and the frustum use it;
// at near 50 that moves m[1][1] one float step away from 1 / fovScale.
TEST_F(CameraTest, PerspectiveRoundsTheHalfHeight) {
    const float fov = 0.3925f, nearDistance = 50.0f;
    const Matrix4 p = perspective(fov, 1.0f, nearDistance, 2550.0f);
    const float h = static_cast<float>(static_cast<double>(fov) * nearDistance);
    EXPECT_EQ(p[1][1], static_cast<float>(2.0 * nearDistance / (2.0 * h)));
    EXPECT_NE(p[1][1], static_cast<float>(1.0 / fov));
}

TEST_F(CameraTest, EyePositionIsColumnThree) {
    const Vec4 eye = eyePositionOf(Matrix4(1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6, 0, 0, 0, 1));
    EXPECT_EQ(eye.x, 4.0f);
    EXPECT_EQ(eye.y, 5.0f);
    EXPECT_EQ(eye.z, 6.0f);
    EXPECT_EQ(eye.w, 1.0f);
}

}  // namespace
}  // namespace glyph
