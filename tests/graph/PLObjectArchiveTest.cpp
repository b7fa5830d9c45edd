// Archiving of the canvas object bases: round trips of every field, the order of the keys
// as written, decoding of archives that lack keys or hold values of the wrong type, and
// arrays of objects that come back as independent copies of the right classes.
#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "graph/objects/PLCanvasDecoders.h"
#include "graph/objects/PLRotatableObject.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

void expectSameBase(const PLObject& a, const PLObject& b)
{
    EXPECT_EQ(a.fSign(), b.fSign());
    EXPECT_EQ(a.fSelectState(), b.fSelectState());
    EXPECT_EQ(a.fObjectRect(), b.fObjectRect());
    EXPECT_EQ(a.fObjectId(), b.fObjectId());
    EXPECT_EQ(a.fMotherObjectId(), b.fMotherObjectId());
    EXPECT_EQ(a.fOptionCode(), b.fOptionCode());
    EXPECT_EQ(a.fServiceCode(), b.fServiceCode());
    EXPECT_EQ(a.fChildPosPortion(), b.fChildPosPortion());
    EXPECT_EQ(a.fBackGroundColor(), b.fBackGroundColor());
}

template <class T> std::shared_ptr<T> roundTrip(const std::shared_ptr<T>& object)
{
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(object);
    return std::dynamic_pointer_cast<T>(KeyedUnarchiver::unarchiveObjectWithData(data));
}

// Writes chosen keys under a canvas class name, as an older or damaged archive would.
class HandMade : public Codable {
public:
    HandMade(QString cls, std::function<void(KeyedArchiver&)> body)
        : cls_(std::move(cls))
        , body_(std::move(body))
    {
    }
    QString className() const override { return cls_; }
    void encodeWithCoder(KeyedArchiver& coder) const override { body_(coder); }

private:
    QString cls_;
    std::function<void(KeyedArchiver&)> body_;
};

class PLObjectArchiveTest : public testing::Test {
protected:
    void SetUp() override { registerCanvasObjectDecoders(); }
};

} // namespace

TEST_F(PLObjectArchiveTest, BaseObjectRoundTripsEveryField)
{
    auto o = std::make_shared<PLObject>(PLSign::kLine, 7, 3, PLOptionCode::kScatterLabel,
        PLOptionCode::serviceCodeOfPoint(2, 15), Color::calibratedWhite(0.25, 0.5),
        Rect(1.5, -2.25, 30, 40.125));
    o->setFSelectState(PLSelectState::kSelected);
    o->setFChildPosPortion(Point(0.5, 0.75));
    const auto back = roundTrip(o);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->className(), "PLObject");
    expectSameBase(*back, *o);

    o->setFBackGroundColor(std::nullopt);
    const auto noColour = roundTrip(o);
    ASSERT_TRUE(noColour);
    EXPECT_FALSE(noColour->fBackGroundColor().has_value()) << "no background colour stays none";
}

TEST_F(PLObjectArchiveTest, TurnedObjectRoundTripsItsAngleAndTransform)
{
    auto o = std::make_shared<PLRotatableObject>(
        PLSign::kFigure, 4, -1, 0, 0, Color::calibratedRGB(0.1, 0.2, 0.3), Rect(10, 20, 30, 40));
    o->changeAngle(45);
    const auto back = roundTrip(o);
    ASSERT_TRUE(back);
    expectSameBase(*back, *o);
    EXPECT_EQ(back->fDirection(), -1);
    EXPECT_EQ(back->fAngleByDeg(), 45);
    EXPECT_EQ(back->fXform(), o->fXform());
}

TEST_F(PLObjectArchiveTest, KeysAreWrittenInTheBaseOrderThenTheTurningKeys)
{
    auto o = std::make_shared<PLRotatableObject>(PLSign::kText, 1, -1, 0, 0, std::nullopt, Rect(0, 0, 5, 5));
    KeyedUnarchiver reader(KeyedArchiver::archivedDataWithRootObject(o));
    QStringList keys;
    reader.setDecoder("PLRotatableObject", [&keys](KeyedUnarchiver& coder) {
        keys = coder.allKeys();
        return std::make_shared<PLRotatableObject>(coder);
    });
    ASSERT_TRUE(reader.decodeObjectForKey(KeyedArchiver::RootKey));
    EXPECT_EQ(keys,
        QStringList({ "sSign", "sSelectState", "sObjectRect", "sObjectId", "sMotherObjectId", "sOptionCode",
            "sServiceCode", "sChildPosPortion", "sBackGroundColor", "sDirection", "sAngleByDeg", "sXform" }));
}

TEST_F(PLObjectArchiveTest, MissingKeysReadAsZeroNoneAndNotTurned)
{
    auto sparse = std::make_shared<HandMade>("PLRotatableObject", [](KeyedArchiver& c) {
        c.encodeInt64(PLSign::kFigure, "sSign");
        c.encodeInt64(12, "sAngleByDeg"); // without "sDirection" the turning keys are not read
    });
    const auto o = std::dynamic_pointer_cast<PLRotatableObject>(
        KeyedUnarchiver::unarchiveObjectWithData(KeyedArchiver::archivedDataWithRootObject(sparse)));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->fSign(), PLSign::kFigure);
    EXPECT_EQ(o->fSelectState(), 0);
    EXPECT_EQ(o->fObjectRect(), Rect());
    EXPECT_EQ(o->fMotherObjectId(), 0) << "a missing integer reads 0, not -1";
    EXPECT_EQ(o->fChildPosPortion(), Point());
    EXPECT_FALSE(o->fBackGroundColor().has_value());
    EXPECT_EQ(o->fDirection(), 0);
    EXPECT_EQ(o->fAngleByDeg(), 0);
    EXPECT_TRUE(o->fXform().isIdentity());
}

TEST_F(PLObjectArchiveTest, ValuesOfTheWrongTypeReadAsDefaults)
{
    auto damaged = std::make_shared<HandMade>("PLRotatableObject", [](KeyedArchiver& c) {
        c.encodeString("wide", "sSign");
        c.encodeString("not a rectangle", "sObjectRect");
        c.encodeValue(QCborArray { 1, "two" }, "sChildPosPortion");
        c.encodeDouble(0.5, "sBackGroundColor");
        c.encodeInt64(1, "sDirection");
        c.encodeInt64(90, "sAngleByDeg");
        c.encodeValue(QCborArray { 1, 0, 0, 1, qQNaN(), 0 }, "sXform");
    });
    const auto o = std::dynamic_pointer_cast<PLRotatableObject>(
        KeyedUnarchiver::unarchiveObjectWithData(KeyedArchiver::archivedDataWithRootObject(damaged)));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->fSign(), 0);
    EXPECT_EQ(o->fObjectRect(), Rect());
    EXPECT_EQ(o->fChildPosPortion(), Point());
    EXPECT_FALSE(o->fBackGroundColor().has_value());
    EXPECT_EQ(o->fDirection(), 1);
    EXPECT_EQ(o->fAngleByDeg(), 90);
    // The stored transform is never trusted: the object turns again by its angle.
    PLRotatableObject reference(PLSign::kFigure, 0, -1, 0, 0, std::nullopt, Rect());
    reference.changeAngle(90);
    EXPECT_EQ(o->fXform(), reference.fXform());
}

TEST_F(PLObjectArchiveTest, StoredTransformIsRebuiltFromAngleAndPivot)
{
    // A shear and a huge scale in a file made drawing a turned text crash; what is read
    // back is the turn the angle and the pivot make.
    auto sheared = std::make_shared<HandMade>("PLRotatableObject", [](KeyedArchiver& c) {
        c.encodeInt64(PLSign::kFigure, "sSign");
        platform::encodeRect(c, Rect(10, 20, 30, 40), "sObjectRect");
        c.encodeInt64(-1, "sDirection");
        c.encodeInt64(30, "sAngleByDeg");
        c.encodeValue(QCborArray { 1, -4e9, 0, 1e12, 0, 0 }, "sXform");
    });
    const auto o = std::dynamic_pointer_cast<PLRotatableObject>(
        KeyedUnarchiver::unarchiveObjectWithData(KeyedArchiver::archivedDataWithRootObject(sheared)));
    ASSERT_TRUE(o);
    PLRotatableObject reference(PLSign::kFigure, 0, -1, 0, 0, std::nullopt, Rect(10, 20, 30, 40));
    reference.changeAngle(30);
    EXPECT_EQ(o->fXform(), reference.fXform());
    EXPECT_EQ(o->fDirection(), -1);
}

TEST_F(PLObjectArchiveTest, ArrayOfObjectsDecodesIntoIndependentCopiesOfTheirClasses)
{
    auto plain = std::make_shared<PLObject>(PLSign::kImage, 0, -1, 0, 0, std::nullopt, Rect(0, 0, 5, 5));
    auto turned
        = std::make_shared<PLRotatableObject>(PLSign::kText, 1, 0, 80, 0, std::nullopt, Rect(5, 5, 5, 5));
    turned->changeAngle(90);
    KeyedArchiver writer;
    writer.encodeObjectArray(PLObjectArray { plain, turned }, "sObjectArray");
    KeyedUnarchiver reader(writer.encodedData());
    const auto back = reader.decodeObjectArrayOfClassForKey<PLObject>("sObjectArray");
    ASSERT_EQ(back.size(), 2u);
    ASSERT_TRUE(back[0] && back[1]);
    EXPECT_EQ(back[0]->className(), "PLObject");
    const auto turnedBack = std::dynamic_pointer_cast<PLRotatableObject>(back[1]);
    ASSERT_TRUE(turnedBack);
    EXPECT_EQ(turnedBack->fAngleByDeg(), 90);
    turnedBack->moveBy(Point(100, 0));
    EXPECT_EQ(turned->fObjectRect(), Rect(5, 5, 5, 5)) << "the copy is independent of the original";
}
