// Recall entries with their store positions.
#include "app/windows/PLRecallMenu.h"

std::vector<PLRecallEntry> PLRecallMenu::entries(const QStringList& registered, const QStringList& history)
{
    std::vector<PLRecallEntry> list;
    const int r = int(registered.size());
    for (int i = 0; i < r; ++i)
        list.push_back({ registered.at(i), i });
    if (r > 0 && !history.isEmpty())
        list.push_back({ QString(), -1 });
    for (int j = 0; j < history.size(); ++j)
        list.push_back({ history.at(j), r + 1 + j });
    return list;
}
