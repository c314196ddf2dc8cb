#pragma once
// Passwords are never kept as typed: the user table and the settings file
// hold Argon2id hashes in their encoded form ("$argon2id$v=19$m=…"). What
// is typed is brought to one form before it is hashed or checked: blanks
// removed at both ends, at most 15 characters. So whatever can be stored
// can also be typed again.

#include <QString>
#include <optional>

namespace vn::shell {

inline constexpr int kPasswordLength = 15;

// The typed password as it is hashed and checked.
QString normalisePassword(const QString& typed);

// Empty, or the refusal of a password longer than the entry takes (it
// would otherwise be cut, and its first 15 characters alone would match).
QString passwordLengthProblem(bool english, const QString& typed);

// The encoded Argon2id hash of the normalised password; nothing when it
// cannot be made (out of memory).
std::optional<QString> hashPassword(const QString& typed);

// The message for a hash that could not be made.
QString hashFailedMessage(bool english);

// Whether a stored value is an encoded hash (and not a password copied back
// from an older structure).
bool isPasswordHash(const QString& stored);

enum class PasswordCheck {
    Differs,
    Matches,
    // A stored value that is no hash matched as typed: the caller stores
    // its hash in its place.
    MatchesPlain,
};
PasswordCheck checkPassword(const QString& stored, const QString& typed);

} // namespace vn::shell
