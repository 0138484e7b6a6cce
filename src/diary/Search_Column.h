#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;

// The diary's search under the date box: the keyword box with 搜索日记, and the list of the
// days found, with the button that closes it, in the date tree's place while it is shown.
class Search_Column final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Search_Column)

public:
    explicit Search_Column(QWidget *window);

    QLineEdit *Keyword_Edit() const { return 编辑框_搜索关键字; }
    QPushButton *Search_Button() const { return 按钮_搜索日记; }
    QListWidget *Result_List() const { return 列表框_搜索结果显示; }

Q_SIGNALS:
    /** The list of found days was shown (true) or closed (false). */
    void Results_Shown(bool shown);
    /** A found day was chosen in the list. */
    void Day_Chosen(const QDate &date);

private:
    void On_Search_Click();
    void On_Search_Result_Selected();
    void On_Hide_Search_Results_Click();

    QLineEdit *编辑框_搜索关键字;
    QPushButton *按钮_搜索日记;
    QPushButton *按钮_隐藏搜索结果;
    QListWidget *列表框_搜索结果显示;
};
