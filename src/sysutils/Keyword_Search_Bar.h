#pragma once

#include "sysutils/Edge_Anchors.h"

#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The browser's header: the field a keyword search looks in (组合框_字段显示, the open table's
// fields), the keyword (编辑框_关键字) and 按钮_查找关键字. Its width follows the window's.
class Keyword_Search_Bar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Keyword_Search_Bar)

public:
    explicit Keyword_Search_Bar(QWidget *window);

    QComboBox *Field_Box() const { return 组合框_字段显示; }
    QLineEdit *Keyword_Box() const { return 编辑框_关键字; }
    QPushButton *Find_Button() const { return 按钮_查找关键字; }

    /** The field names (GBK) as its items, in place of those it had. */
    void Set_Fields(const std::vector<std::string> &names);
    /** The field names (GBK), in order. */
    std::vector<std::string> Fields() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *标签_标题;
    QLabel *标签_标题背景;
    QComboBox *组合框_字段显示;
    QLineEdit *编辑框_关键字;
    QPushButton *按钮_查找关键字;
    Edge_Anchors m_anchors;
};
