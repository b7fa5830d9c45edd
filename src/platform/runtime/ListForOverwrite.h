// Lists of plain values whose storage is handed out before its values are known, so that
// several threads can fill a large list in place (each touching its own new pages) without
// a first pass that zeroes it.
#pragma once

#include <QList>

#include <type_traits>

namespace platform {

// A list of `size` values that have not been written: every one must be written before it
// is read. The list is not shared, so data() hands out its own storage without a copy.
template <typename T> QList<T> listForOverwrite(qsizetype size)
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    if (size <= 0)
        return {};
    QArrayDataPointer<T> storage(QTypedArrayData<T>::allocate(size));
    Q_CHECK_PTR(storage.data());
    storage.size = size;
    return QList<T>(std::move(storage));
}

} // namespace platform
