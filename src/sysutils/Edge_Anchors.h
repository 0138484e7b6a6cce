#pragma once

#include <vector>

class QWidget;

// Sides of controls that follow their container's right and bottom edges: each keeps the distance
// it had, when taken, from the container's width (left side, width) or height (top side, height).
class Edge_Anchors final
{
public:
    enum class Side { Left, Top, Width, Height };
    struct Anchor
    {
        QWidget *control;
        Side side;
    };

    /** Remembers each side's distance from the container's current size. */
    void Take(const QWidget *container, const std::vector<Anchor> &anchors);
    /** Puts each side at its distance from the container's current size; nothing before Take. */
    void Apply(const QWidget *container) const;

private:
    struct Distance
    {
        Anchor anchor;
        int distance;
    };
    std::vector<Distance> m_distances;
};
