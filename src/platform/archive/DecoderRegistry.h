// Decoders of archived classes by class name, for both unarchivers: the ones the program
// registers for the process, and the ones a single unarchiver is given, which win. Like
// every process-wide object the shared table belongs to the GUI thread.
#pragma once

#include <QHash>
#include <QString>

namespace platform {

template <typename Decoder> class DecoderRegistry {
public:
    static void registerShared(const QString& className, Decoder decoder)
    {
        shared().insert(className, std::move(decoder));
    }
    void setLocal(const QString& className, Decoder decoder) { local_.insert(className, std::move(decoder)); }
    // The decoder of `className`, or an empty one when none is known.
    Decoder find(const QString& className) const
    {
        const auto local = local_.constFind(className);
        if (local != local_.cend())
            return local.value();
        return shared().value(className);
    }

private:
    static QHash<QString, Decoder>& shared()
    {
        static QHash<QString, Decoder> table;
        return table;
    }
    QHash<QString, Decoder> local_;
};

} // namespace platform
