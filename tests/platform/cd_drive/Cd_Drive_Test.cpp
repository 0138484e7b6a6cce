/*
 * Tests Cd_Drive against a /proc and /dev built in a temporary folder, which the fixture hands to
 * Cd_Drive::Set_Roots and clears when each test ends. Files written there stand in for the
 * kernel's cdrom info, the mount table and the drive nodes. The checks cover the drive list, the
 * mount point and the door calls. The unmount tests also replace PATH with a folder of shell
 * scripts that log how they are called and may rewrite the fake mount table, so the order in which
 * Cd_Drive tries unmount programs can be checked.
 */
#include "platform/cd_drive/Cd_Drive.h"

#include "platform/core/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A /proc and a /dev of our own. Drive nodes are plain files: the door calls must refuse them.
class Cd_Fixture : public ::testing::Test
{
protected:
    Cd_Fixture() { Cd_Drive::Set_Roots(Proc(), Dev()); }
    // The roots are reset in the destructor body, which runs before m_root and its folder are
    // destroyed.
    ~Cd_Fixture() override { Cd_Drive::Set_Roots("", ""); }

    std::string Proc() const { return m_root.filePath("proc").toStdString(); }
    std::string Dev() const { return m_root.filePath("dev").toStdString(); }
    void Write(const std::string &path, const std::string &bytes)
    {
        // Creating the parents first lets a test write a deep path, such as the cdrom info file,
        // in one call.
        fs::create_directories(fs::path(path).parent_path());
        Files::Write_File(path, bytes);
    }

    QTemporaryDir m_root;
};

TEST_F(Cd_Fixture, DrivesTheKernelListsInDriveOrderWithTheMountOfTheFirst)
{
    // The kernel names the drive registered last first.
    Write(Proc() + "/sys/dev/cdrom/info", "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\n"
                                          "drive name:\t\tsr10\tsr2\tsr0\n"
                                          "drive speed:\t\t24\t24\t24\n");
    // The info line names sr10, sr2, sr0, and the expected list reverses it to sr0, sr2, sr10, so
    // sr10 comes after sr2 rather than in plain text order.
    for (const char *name : {"sr0", "sr2", "sr10"})
        Write(Dev() + "/" + name, "");
    // The mount table names the disc through this link. The mount point is therefore found only by
    // resolving /dev/cdrom to sr0, the first drive, and sr2's mount at /media/other is not the one
    // returned.
    fs::create_symlink("sr0", Dev() + "/cdrom");
    Write(Proc() + "/mounts", "proc /proc proc rw,nosuid 0 0\n" + Dev() +
                                  "/sr2 /media/other iso9660 ro 0 0\n"
                                  "tmpfs /tmp tmpfs rw 0 0\n" +
                                  Dev() + "/cdrom /media/user/My\\040Disc\\134x iso9660 ro,nosuid 0 0\n");

    EXPECT_EQ(Cd_Drive::List(), (std::vector<std::string> {Dev() + "/sr0", Dev() + "/sr2", Dev() + "/sr10"}));
    // The mount table escapes the space as \040 and the backslash as \134, and the expected point
    // shows both turned back.
    EXPECT_EQ(Cd_Drive::Mount_Point(), "/media/user/My Disc\\x");
    EXPECT_FALSE(Cd_Drive::Open_Door());
    EXPECT_FALSE(Cd_Drive::Close_Door());
}

TEST_F(Cd_Fixture, WithoutTheKernelListTheSrNodesCount)
{
    // sr1 is written before sr0 to show that the list is sorted, while sda and sda1 must be
    // skipped because they are not sr nodes.
    for (const char *name : {"sr1", "sr0", "sda", "sda1"})
        Write(Dev() + "/" + name, "");
    // A folder whose name starts with sr is not a node and must not be listed.
    fs::create_directories(Dev() + "/srfolder");
    Write(Proc() + "/mounts", "/dev/sda1 / ext4 rw 0 0\n");
    EXPECT_EQ(Cd_Drive::List(), (std::vector<std::string> {Dev() + "/sr0", Dev() + "/sr1"}));
    // Only sda1 is mounted, so no drive has a mount point.
    EXPECT_EQ(Cd_Drive::Mount_Point(), "");
}

TEST_F(Cd_Fixture, NoDriveGivesAnEmptyListAndFailingDoorCalls)
{
    fs::create_directories(Dev());
    // An info file whose drive name line lists nothing must give an empty list.
    Write(Proc() + "/sys/dev/cdrom/info", "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\ndrive name:\n");
    EXPECT_TRUE(Cd_Drive::List().empty());
    EXPECT_FALSE(Cd_Drive::Open_Door());
    EXPECT_FALSE(Cd_Drive::Close_Door());
    EXPECT_EQ(Cd_Drive::Mount_Point(), "");

    // Roots that do not exist must give the same empty answers and failing door calls.
    Cd_Drive::Set_Roots(Proc() + "/missing", Dev() + "/missing");
    EXPECT_TRUE(Cd_Drive::List().empty());
    EXPECT_FALSE(Cd_Drive::Open_Door());
    EXPECT_EQ(Cd_Drive::Mount_Point(), "");
}

// The desktop's unmount programs, as the test sees them: the only ones on PATH.
class Unmount_Fixture : public Cd_Fixture
{
protected:
    Unmount_Fixture()
        : m_saved_path(qgetenv("PATH"))
    {
        fs::create_directories(Bin());
        // PATH holds only the fixture's bin folder, so only the scripts a test writes can be
        // found; the destructor puts the saved value back.
        qputenv("PATH", QByteArray::fromStdString(Bin()));
        Write(Proc() + "/sys/dev/cdrom/info", "drive name:\t\tsr0\n");
        Write(Dev() + "/sr0", "");
        Write(Proc() + "/mounts", "/dev/sda1 / ext4 rw 0 0\n" + Dev() + "/sr0 /media/user/DISC iso9660 ro 0 0\n");
    }
    ~Unmount_Fixture() override { qputenv("PATH", m_saved_path); }

    std::string Bin() const { return m_root.filePath("bin").toStdString(); }
    void Program(const std::string &name, const std::string &script)
    {
        Write(Bin() + "/" + name, "#!/bin/sh\n" + script);
        // Owner read and execute are enough for the script to be run through its #!/bin/sh line.
        QFile::setPermissions(QString::fromStdString(Bin() + "/" + name),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    std::string Log() const { return m_root.filePath("log").toStdString(); }

    QByteArray m_saved_path;
};

TEST_F(Unmount_Fixture, AMountedDiscIsUnmountedBeforeTheDoorOpens)
{
    // udisksctl logs its call and fails, so Cd_Drive must go on to umount. umount logs its call
    // and then rewrites the mount table without sr0, as a real unmount would leave it.
    Program("udisksctl", "echo \"udisksctl $*\" >> " + Log() + "\necho 'Error: no udisks daemon' >&2\nexit 1\n");
    Program("umount", "echo \"umount $*\" >> " + Log() + "\necho '/dev/sda1 / ext4 rw 0 0' > " + Proc() + "/mounts\n");
    std::string error = "stale";
    EXPECT_FALSE(Cd_Drive::Open_Door(&error)) << "the fixture drive is no block device";
    EXPECT_EQ(error, "") << "the disc was unmounted";
    EXPECT_EQ(Cd_Drive::Mount_Point(), "");
    // The log shows the order: udisksctl with the device first, then umount with the mount point.
    // The "stale" error set beforehand was cleared because the disc ended up unmounted.
    EXPECT_EQ(Files::Read_File(Log()), "udisksctl unmount --no-user-interaction -b " + Dev() +
                                           "/sr0\n"
                                           "umount /media/user/DISC\n");
}

TEST_F(Unmount_Fixture, ADiscThatStaysMountedSaysWhy)
{
    // No umount script exists here, so udisksctl's failure is the last one and its standard error
    // text becomes the reason.
    Program("udisksctl", "echo 'Error unmounting: target is busy' >&2\nexit 1\n");
    std::string error;
    EXPECT_FALSE(Cd_Drive::Open_Door(&error));
    EXPECT_EQ(error, "Error unmounting: target is busy");
    EXPECT_EQ(Cd_Drive::Mount_Point(), "/media/user/DISC");

    // With udisksctl removed as well, there is no unmount program left on PATH.
    fs::remove(Bin() + "/udisksctl");
    EXPECT_FALSE(Cd_Drive::Unmount_Disc(&error));
    EXPECT_EQ(error, "no program to unmount the disc was found");
    EXPECT_FALSE(Cd_Drive::Unmount_Disc()) << "a caller that needs no reason passes none";
}

} // namespace
