/*
 * Keeps chosen sides of controls at a fixed gap from their container's width or height. Take
 * measures each gap as container dimension minus the control's current value, and Apply later puts
 * back that dimension minus the gap. Apply does nothing until Take has run, and a later Take
 * replaces the earlier gaps.
 */
#include "sysutils/Edge_Anchors.h"

#include <QWidget>

namespace {

using Side = Edge_Anchors::Side;

int Value(const QWidget *control, Side side)
{
    switch (side) {
    case Side::Left:
        return control->x();
    case Side::Top:
        return control->y();
    case Side::Width:
        return control->width();
    case Side::Height:
        return control->height();
    }
    return 0;
}

void Set_Value(QWidget *control, Side side, int value)
{
    QRect r = control->geometry();
    switch (side) {
    case Side::Left:
        r.moveLeft(value);
        break;
    case Side::Top:
        r.moveTop(value);
        break;
    case Side::Width:
        r.setWidth(value);
        break;
    case Side::Height:
        r.setHeight(value);
        break;
    }
    control->setGeometry(r);
}

int Dimension(const QWidget *container, Side side)
{
    return side == Side::Left || side == Side::Width ? container->width() : container->height();
}

} // namespace

void Edge_Anchors::Take(const QWidget *container, const std::vector<Anchor> &anchors)
{
    // Clearing makes a second Take replace the gaps rather than add to them, so Apply never sets
    // one side twice from stale values.
    m_distances.clear();
    for (const Anchor &anchor : anchors)
        m_distances.push_back({anchor, Dimension(container, anchor.side) - Value(anchor.control, anchor.side)});
}

void Edge_Anchors::Apply(const QWidget *container) const
{
    // Sides are set in the order they were taken, each from the container's current size, so
    // repeated resizes never accumulate error.
    for (const Distance &d : m_distances)
        Set_Value(d.anchor.control, d.anchor.side, Dimension(container, d.anchor.side) - d.distance);
}
