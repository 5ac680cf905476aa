/*
 * Checks how a file's POSIX mode and access list are turned to bytes and back, narrowed for a new
 * file, and put into words for a user. The tests hand plain values to the functions and compare
 * the results; paths and account ids are only data here. named_writer gives a fresh list to the
 * first three tests. The larger cases are tables run row by row, with the row's label added to a
 * failure to tell which one broke.
 */
#include "patch/posix_access.h"

#include <gtest/gtest.h>

namespace vq::posix {
namespace {

// u::rw-, u:nobody:rw-, g::r--, m::rw-, o::r--: what setfacl -m u:nobody:rw makes of a 0644 file.
std::vector<AclEntry> named_writer() {
  // Only the second entry names an account; the others carry 0xFFFFFFFF, the id for none. Later
  // checks go by position: 0 owner, 1 named user, 2 owning group.
  return {{acl_user_obj, 6, 0xFFFFFFFF},
          {acl_user, 6, 65534},
          {acl_group_obj, 4, 0xFFFFFFFF},
          {acl_mask, 6, 0xFFFFFFFF},
          {acl_other, 4, 0xFFFFFFFF}};
}

TEST(PosixAccess, AnAccessListComesBackFromItsBytesAsItWas) {
  const std::vector<AclEntry> acl = named_writer();
  // A header of four bytes and eight for each entry: five entries make 44. Empty input, a last
  // entry cut short and a changed header byte must each be refused whole.
  const std::string bytes = acl_bytes(acl);
  EXPECT_EQ(bytes.size(), 4u + 8u * acl.size());
  EXPECT_EQ(parse_acl(bytes), acl);
  EXPECT_FALSE(parse_acl(""));
  EXPECT_FALSE(parse_acl(bytes.substr(0, bytes.size() - 1)));
  std::string other_version = bytes;
  other_version[0] = 1;
  EXPECT_FALSE(parse_acl(other_version));
}

// What a new file may carry when the system keeps this account from giving it the old owner or
// group: never more for anyone than the old file granted.
TEST(PosixAccess, WhatCannotBeGivenBackIsNarrowedNeverWidened) {
  struct Row {
    const char* what;
    unsigned mode;
    bool owner_kept;
    bool group_kept;
    unsigned granted;
    unsigned carried;
  };
  // A lost owner caps the owner's digit by granted: 0764 with 6 gives 7 & 6 = 6, so 0664. A lost
  // group keeps only what others had too: 0664 gives 6 & 4 = 4, so 0644. The last row does both
  // and drops the set-id bits. With both kept, granted changes nothing.
  const Row rows[] = {
      {"all kept", 04764, true, true, 6, 04764},
      {"a member's rewrite of another's 0664", 0664, false, true, 6, 0664},
      {"the owner could run it, this account not", 0764, false, true, 6, 0664},
      {"a group this account is not in", 0664, true, false, 6, 0644},
      {"a private group, others nothing", 0660, true, false, 6, 0600},
      {"neither, with set-id bits", 06775, false, false, 7, 0755},
  };
  for (const Row& row : rows) {
    const Access carried =
        narrowed({row.mode, std::nullopt}, row.owner_kept, row.group_kept, row.granted);
    EXPECT_EQ(carried.mode, row.carried) << row.what;
    EXPECT_FALSE(carried.acl) << row.what;
  }
  // With a list, the owning group's own entry is narrowed, and the mode follows the list.
  const Access listed{0664, named_writer()};
  EXPECT_EQ(narrowed(listed, true, true, 6), listed);
  const Access regrouped = narrowed(listed, true, false, 6);
  ASSERT_TRUE(regrouped.acl);
  // The group's entry stays 4, yet the mode below reads 0664: with a list, the mode's group digit
  // shows the mask, 6, and not this entry.
  EXPECT_EQ((*regrouped.acl)[2].perm, 4u);
  EXPECT_EQ((*regrouped.acl)[1], named_writer()[1]) << "the named user keeps write";
  EXPECT_EQ(regrouped.mode, 0664u);
  const Access reowned = narrowed({0764,
                                   [] {
                                     auto acl = named_writer();
                                     acl[0].perm = 7;
                                     return acl;
                                   }()},
                                  false, true, 6);
  EXPECT_EQ((*reowned.acl)[0].perm, 6u);
  EXPECT_EQ(reowned.mode, 0664u);
}

// Without its list, a file's group bits would be the list's mask: more than the group had.
TEST(PosixAccess, AModeForAFileThatCannotHaveTheListGrantsNoMore) {
  // The group digit 6 is the mask's, while the group's own entry gives 4, hence 0644. Without a
  // mask, as in the next list, the digit is the group's own and stays.
  EXPECT_EQ(mode_without_acl({0664, named_writer()}), 0644u);
  std::vector<AclEntry> no_mask = {{acl_user_obj, 6, 0}, {acl_group_obj, 6, 0}, {acl_other, 0, 0}};
  EXPECT_EQ(mode_without_acl({0660, no_mask}), 0660u);
  EXPECT_EQ(mode_without_acl({0640, std::nullopt}), 0640u);
}

// What a caution gives to set a lost list or attribute again, as the commands take it.
TEST(PosixAccess, ALostListOrAttributeIsGivenAsTheCommandThatSetsItAgain) {
  const std::vector<AclEntry> acl = {{acl_user_obj, 6, 0},  {acl_user, 6, 1001},
                                     {acl_group_obj, 4, 0}, {acl_group, 5, 20},
                                     {acl_mask, 7, 0},      {acl_other, 0, 0}};
  // The owner, owning group and others are left out, being in the mode already. The lookups answer
  // "?" for other ids, so an id sent to the wrong one would show.
  EXPECT_EQ(setfacl_entries(
                acl, [](unsigned id) { return id == 1001 ? "ann" : "?"; },
                [](unsigned id) { return id == 20 ? "games" : "?"; }),
            "u:ann:rw-,g:games:r-x,m::rwx");
  const std::string path = "'/g/data/a.dat'";
  // A value holding a quote or a NUL goes as hex, plain text in quotes. The explicit length 29
  // keeps the NUL after the label's 28 characters, which ends the hex as 00. An overlong value
  // yields a sentence, not a command.
  const struct {
    std::string_view name;
    std::string value;
    std::string command;
  } rows[] = {
      {"user.origin", "mod manager", "setfattr -n user.origin -v '\"mod manager\"' " + path},
      {"security.selinux", std::string("system_u:object_r:games_t:s0\0", 29),
       "sudo setfattr -n security.selinux -v "
       "0x73797374656d5f753a6f626a6563745f723a67616d65735f743a733000 " +
           path},
      {"user.q", "it's", "setfattr -n user.q -v 0x69742773 " + path},
      {"trusted.big", std::string(200, 'x'),
       "trusted.big: a value of 200 bytes, too long to show here"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(setfattr_command(row.name, row.value, path), row.command) << row.name;
  }
}

TEST(PosixAccess, ARefusalIsToldByWhosePermissionsStandInTheWay) {
  constexpr unsigned me = 1000;
  constexpr unsigned ann = 1001;
  struct Row {
    const char* what;
    Sight sight;
    Told told;
  };
  // Several obstacles can hold at once, and the rows fix which is told: immutable comes before a
  // missing write bit, and unreadable before another owner when reading. In the sticky folder the
  // account named is the file's owner, ann, not the folder's, 0.
  const Row rows[] = {
      {"another account's file",
       {.file_owner = ann, .file_writable = false, .folder_owner = me, .me = me},
       {Refusal::another_owner, ann}},
      {"this account's own file without its write bit",
       {.file_owner = me, .file_writable = false, .folder_owner = me, .me = me},
       {Refusal::file_mode, std::nullopt}},
      {"a folder this account may not create files in",
       {.file_owner = me, .folder_owner = 0, .folder_writable = false, .me = me},
       {Refusal::closed_folder, 0u}},
      {"an immutable file, even of this account's own",
       {.file_owner = me, .file_writable = false, .immutable = true, .folder_owner = me, .me = me},
       {Refusal::immutable, std::nullopt}},
      {"an append-only file that the mode would let this account write",
       {.file_owner = me, .immutable = true, .folder_owner = me, .me = me},
       {Refusal::immutable, std::nullopt}},
      {"another's writable file in a sticky folder of a third",
       {.file_owner = ann, .folder_owner = 0, .folder_sticky = true, .me = me},
       {Refusal::sticky_folder, ann}},
      {"a sticky folder of this account's own",
       {.file_owner = ann, .folder_owner = me, .folder_sticky = true, .me = me},
       {Refusal::linux_plain, std::nullopt}},
      {"a folder of this account's own that it may not create files in",
       {.file_owner = me, .folder_owner = me, .folder_writable = false, .me = me},
       {Refusal::closed_folder, std::nullopt}},
      {"this account's own file that it may write but not read",
       {.file_owner = me, .file_readable = false, .folder_owner = me, .me = me, .reading = true},
       {Refusal::unreadable, std::nullopt}},
      {"another account's file that this one may not read",
       {.file_owner = ann,
        .file_writable = false,
        .file_readable = false,
        .me = me,
        .reading = true},
       {Refusal::unreadable, ann}},
      {"a missing file in a closed folder",
       {.file_exists = false, .folder_owner = ann, .folder_writable = false, .me = me},
       {Refusal::closed_folder, ann}},
  };
  for (const Row& row : rows) EXPECT_EQ(tell_refusal(row.sight), row.told) << row.what;
}

}  // namespace
}  // namespace vq::posix
