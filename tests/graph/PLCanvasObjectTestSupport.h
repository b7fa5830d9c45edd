// Helpers for the tests of the canvas object kinds: a recording drawing context, archive
// round trips and hand-made archives of chosen keys.
#pragma once

#include "platform/drawing/DrawingContext.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "graph/objects/PLCanvasDecoders.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace canvastest {

using Kind = platform::DrawingRecord::Kind;

// A context over an image that records what is painted.
struct Recorded {
    explicit Recorded(bool toScreen = false, platform::Size size = platform::Size(300, 200))
        : image(platform::DrawingContext::makeImage(size))
        , painter(&image)
        , context(painter, toScreen)
    {
        context.setRecorder(&recorder);
    }
    // The painting records, clips left out.
    std::vector<platform::DrawingRecord> paints() const
    {
        std::vector<platform::DrawingRecord> out;
        for (const auto& r : recorder.records)
            if (r.kind != Kind::ClipRect && r.kind != Kind::ClipPath)
                out.push_back(r);
        return out;
    }
    std::vector<platform::DrawingRecord> ofKind(Kind kind) const
    {
        std::vector<platform::DrawingRecord> out;
        for (const auto& r : recorder.records)
            if (r.kind == kind)
                out.push_back(r);
        return out;
    }

    QImage image;
    QPainter painter;
    platform::DrawingRecorder recorder;
    platform::DrawingContext context;
};

template <class T> std::shared_ptr<T> roundTrip(const std::shared_ptr<T>& object)
{
    registerCanvasObjectDecoders();
    const QByteArray data = platform::KeyedArchiver::archivedDataWithRootObject(object);
    return std::dynamic_pointer_cast<T>(platform::KeyedUnarchiver::unarchiveObjectWithData(data));
}

// Writes chosen keys under a class name, as an older or damaged archive would.
class HandMade : public platform::Codable {
public:
    HandMade(QString cls, std::function<void(platform::KeyedArchiver&)> body)
        : cls_(std::move(cls))
        , body_(std::move(body))
    {
    }
    QString className() const override { return cls_; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override { body_(coder); }

private:
    QString cls_;
    std::function<void(platform::KeyedArchiver&)> body_;
};

template <class T>
std::shared_ptr<T> decodeHandMade(const QString& cls, std::function<void(platform::KeyedArchiver&)> body)
{
    registerCanvasObjectDecoders();
    const auto made = std::make_shared<HandMade>(cls, std::move(body));
    return std::dynamic_pointer_cast<T>(platform::KeyedUnarchiver::unarchiveObjectWithData(
        platform::KeyedArchiver::archivedDataWithRootObject(made)));
}

// The keys an object writes, in order.
template <class T> QStringList keysWrittenBy(const std::shared_ptr<T>& object)
{
    registerCanvasObjectDecoders();
    platform::KeyedUnarchiver reader(platform::KeyedArchiver::archivedDataWithRootObject(object));
    QStringList keys;
    reader.setDecoder(object->className(), [&keys](platform::KeyedUnarchiver& coder) {
        keys = coder.allKeys();
        return std::make_shared<T>(coder);
    });
    reader.decodeObjectForKey(platform::KeyedArchiver::RootKey);
    return keys;
}

inline void expectRect(const platform::Rect& r, double x, double y, double w, double h, double tol = 1e-9)
{
    EXPECT_NEAR(r.x(), x, tol);
    EXPECT_NEAR(r.y(), y, tol);
    EXPECT_NEAR(r.width(), w, tol);
    EXPECT_NEAR(r.height(), h, tol);
}

inline void expectPoint(const platform::Point& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

} // namespace canvastest
