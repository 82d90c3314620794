/*
 * Checks TKelViewObject's default flags, its visibility bit, the update rectangle built from its
 * parts, point and rectangle hit testing, and stand-alone painting. Most tests run a table of
 * cases in a loop and print the case on failure. The update-rectangle test uses a subclass whose
 * overlay sticks out past the opaque rect, so the union of the two parts can be seen. The painting
 * test uses TTestObject with drawing switched off, so only the order of paint calls is checked.
 */
#include "view/KelViewObject.h"

#include "tests/view/ViewTestObject.h"
#include "view/KelViewCanvas.h"
#include "view/geometry/KelMapMode.h"

#include <gtest/gtest.h>

namespace {

TEST(KelViewObject, NewObjectIsVisiblePaintableWithBothParts) {
    const TKelViewObject object;
    // The whole default flag byte is compared, so any new default flag changes this number.
    EXPECT_EQ(object.Flags, 15);
    EXPECT_TRUE(object.Visible());
    // A new object has no bounds set yet, so it accepts not even the origin.
    EXPECT_FALSE(object.AcceptsPoint(0, 0));
}

TEST(KelViewObject, SetVisibleTogglesOnlyBitZero) {
    TKelViewObject object;
    object.Flags = vfVisible | vfNotInExtent;
    // Clearing visibility must leave vfNotInExtent alone, and setting it again must not add any
    // other bit.
    object.SetVisible(false);
    EXPECT_EQ(object.Flags, vfNotInExtent);
    object.SetVisible(true);
    EXPECT_EQ(object.Flags, vfVisible | vfNotInExtent);
}

// An object whose overlay reaches beyond its bounds, to see the join.
class TWideOverlayObject : public TKelViewObject {
public:
    // The overlay is the opaque device rect widened 5 pixels to the left, so a case that includes
    // the overlay shows up as Left 115 instead of 120.
    TRect GetOverlayRect(const TKelMapMode& mapMode) const override {
        const TRect opaque = GetOpaqueRect(mapMode);
        return Rect(opaque.Left - 5, opaque.Top, opaque.Right, opaque.Bottom);
    }
};

TEST(KelViewObject, UpdateRectFollowsTheParts) {
    TKelMapMode zoom2;
    // The logical extent stays at its default. Bounds (10,10,20,20) then map to x 10*2+100=120 to
    // 20*2+100=140 and y 20 to 40, giving the expected rects.
    zoom2.DeviceExtentX = zoom2.DeviceExtentY = 2;
    zoom2.DeviceOriginX = 100;
    struct TCase {
        uint8_t Flags;
        TRect Expected;
    };
    const TCase cases[] = {
        {vfVisible | vfHasOpaquePart, Rect(120, 20, 140, 40)},
        {vfVisible | vfHasOpaquePart | vfHasOverlayPart, Rect(115, 20, 140, 40)},
        {vfVisible | vfHasOverlayPart, Rect(115, 20, 140, 40)},
        {vfVisible, TRect{}},
    };
    for (const TCase& c : cases) {
        TWideOverlayObject object;
        object.Flags = c.Flags;
        object.SetBounds(Rect(10, 10, 20, 20));
        // int{} prints the flag byte as a number rather than as a character.
        EXPECT_EQ(object.GetUpdateRect(zoom2), c.Expected) << int{c.Flags};
    }
}

// Right and bottom edges are exclusive: 19 is inside and 20 is outside at tolerance 0. With
// tolerance 2 the near band runs from 8 to 21, two pixels beyond the inside columns 10..19, so 22
// misses.
TEST(KelViewObject, HitTestAgainstTheDeviceBounds) {
    TKelViewObject object;
    object.SetBounds(Rect(10, 10, 20, 20));
    const TKelMapMode identity;
    struct TCase {
        TPoint Point;
        int32_t Tolerance;
        int Expected;
    };
    const TCase cases[] = {
        {{10, 10}, 0, htInside}, {{19, 19}, 0, htInside}, {{20, 20}, 0, htNone},
        {{9, 15}, 0, htNone},    {{20, 20}, 2, htNear},   {{21, 21}, 2, htNear},
        {{22, 15}, 2, htNone},   {{8, 8}, 2, htNear},     {{15, 15}, 2, htInside},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(object.HitTest(identity, c.Point, c.Tolerance), c.Expected)
            << c.Point.X << "," << c.Point.Y << " tolerance " << c.Tolerance;
    }
}

// A rect is htInside only when the object contains it, including an equal rect. A rect that
// encloses the object is only htPartly. The rect starting at 21 is two columns past the last
// inside column 19, so tolerance 2 reaches it and tolerance 1 does not.
TEST(KelViewObject, HitTestRectAgainstTheDeviceBounds) {
    TKelViewObject object;
    object.SetBounds(Rect(10, 10, 20, 20));
    const TKelMapMode identity;
    struct TCase {
        TRect Rect;
        int32_t Tolerance;
        int Expected;
    };
    const TCase cases[] = {
        {Rect(12, 12, 15, 15), 0, htInside}, {Rect(10, 10, 20, 20), 0, htInside},
        {Rect(15, 15, 25, 25), 0, htPartly}, {Rect(0, 0, 30, 30), 0, htPartly},
        {Rect(21, 10, 23, 12), 2, htNear},   {Rect(21, 10, 23, 12), 1, htNone},
        {Rect(21, 10, 23, 12), 0, htNone},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(object.HitTestRect(identity, c.Rect, c.Tolerance), c.Expected)
            << c.Rect.Left << "," << c.Rect.Top << " tolerance " << c.Tolerance;
    }
}

// With vfVisible and vfPaintable both set, "done" is always logged and each part is painted only
// if its part flag is set. If either of the first two flags is missing, nothing is logged at all.
TEST(KelViewObject, StandAlonePaintNeedsPaintableAndVisible) {
    struct TCase {
        uint8_t Flags;
        std::vector<std::string> Expected;
    };
    const TCase cases[] = {
        {vfVisible | vfPaintable | vfHasOpaquePart | vfHasOverlayPart,
         {"o opaque", "o overlay", "o done"}},
        {vfVisible | vfPaintable | vfHasOverlayPart, {"o overlay", "o done"}},
        {vfVisible | vfPaintable, {"o done"}},
        {vfVisible | vfHasOpaquePart, {}},
        {vfPaintable | vfHasOpaquePart, {}},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> log;
        TTestObject object(log, "o", c.Flags, Rect(0, 0, 4, 4));
        // The canvas is never begun, so the object must only log and not draw.
        object.Draws = false;
        TKelViewCanvas canvas;
        object.Paint(canvas);
        EXPECT_EQ(log, c.Expected) << int{c.Flags};
    }
}

} // namespace
