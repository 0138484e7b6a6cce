#pragma once

#include "Window_Test.h"
#include "netdisk/Net_Disk_Window.h"

#include "Mail_Servers.h"
#include "Recording_Shell.h"
#include "Temp_Program.h"

#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// The network disk window on the real test servers, logged in as the test user, with scripted
// boxes and dialogs and the desktop's opening recorded.
class Net_Disk_Fixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    const Mail_Servers &servers = Servers();
    Temp_Program program;
    Recording_Shell shell;

    /** The account fields of the test user, with ports that may point elsewhere. */
    void Log_In(int smtp_port, int pop3_port, const std::string &password);
    std::string Me() const { return servers.Address(); }

    /** Empties the test user's mailbox (as SetUp does). */
    void Empty_Mailbox();
    /** Sends a store mail; data nothing sends it without attachment. Waits until it arrived. */
    void Store(const std::string &directory, const std::string &name, const std::optional<std::string> &data);
    /** Sends an ordinary mail to the test user. */
    void Send_Plain(const std::string &subject);
    /** Deletes mail n of the mailbox as another mail program would (its own session). */
    void Delete_Elsewhere(int n);
    int Mail_Count() const;
    /** The size of mail n as the server lists it. */
    long long Mail_Size(int n) const;

    /** Loads the window (its structure read starts) and waits until the read has ended. */
    Net_Disk_Window *Open();
    /** Waits until no structure read runs and no transfer is shown. */
    void Wait_Idle();
    /** Waits until the status line shows text starting with prefix (GBK); true when it did. */
    bool Wait_Status(const std::string &prefix, int ms = 60000);

    std::string Status() const;
    std::vector<std::string> Tree_Texts() const;
    std::vector<std::string> Row_Texts() const;
    void Select_Directory(const std::string &name);
    void Select_Rows(const std::vector<std::string> &names);
    QTreeWidget *Tree() const;
    QListWidget *List() const;

    Net_Disk_Window *window = nullptr;

private:
    int m_expected_count = 0;
};
