#pragma once

#include <QFrame>

#include <array>

class QPushButton;

// The strip under the record grid (外形框_记录位置): the four buttons that move through the
// records and the two that export one record or every record.
class Record_Move_Bar final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Record_Move_Bar)

public:
    enum Button_Kind { First, Previous, Next, Last, Export_One, Export_All };

    explicit Record_Move_Bar(QWidget *parent);

    QPushButton *Button(Button_Kind kind) const { return m_buttons[kind]; }

private:
    // 按钮_记录_首记录, _上一条, _下一条, _尾记录, _导出单条记录, _导出所有记录
    std::array<QPushButton *, 6> m_buttons {};
};
