#pragma once

#include <QIcon>
#include <QList>
#include <QSize>

#include <algorithm>

// The sizes of a dialog's window icon: the 14 x 14 picture of the form, and the game's icon at
// every size that the desktop's icon theme gets, so that no scale needs a blown-up picture.
inline const QList<QSize> GameIconSizes{{14, 14}, {16, 16}, {22, 22},   {32, 32},
                                        {48, 48}, {64, 64}, {128, 128}, {256, 256}};

inline QList<QSize> SortedSizes(const QIcon& icon)
{
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    return sizes;
}
