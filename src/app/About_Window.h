#pragma once

#include "platform/gui/Skinned_Window.h"

// The modal about box: one picture carrying its whole content, and a close button.
class About_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(About_Window)

public:
    explicit About_Window(QWidget *parent = nullptr);

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;
};
