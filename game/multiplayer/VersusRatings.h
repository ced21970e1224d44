// VersusRatings: the Elo ratings of versus matches per rating mode, and the pending-result
// file "vsfile.pm" through which an abandoned match counts as lost.
//
// When a versus match begins, the loss the local player would suffer against the average
// opponent is computed and written to "vsfile.pm"; the game-over window erases the file. A
// file found at start-up means the last match was abandoned: its loss is applied once and
// the file erased.
//
// The file is the packed string map (engine/core/BlobCodec.h): a little-endian int32 count,
// then each entry in byte order of the keys as key NUL value NUL, in one zlib stream at the
// default level, Base64-encoded with "=" fill. Keys: "eloMode" (the rating mode, -1 unrated),
// "eloChange" (the change to apply, 0 or negative), and the rating extras. Both numbers are
// read as whole decimal numbers; anything else reads 0, as a missing key does.
//
// The rating store lives in memory only. Game thread.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* VERSUS_FILE_NAME = "vsfile.pm";
// Elo factor of the recorded loss.
inline constexpr int32_t VERSUS_RATING_K = 48;
// Starting rating, and the lowest a rating reads.
inline constexpr int32_t VERSUS_RATING_FLOOR = 1000;

// Whether ratings are collected outside online matches too [off].
void setVersusRatingsForced(bool forced);
// Adds a rating sample of a match player (raised to the floor) when ratings are forced on or
// the device is in an online match; a player may have several.
void addMatchPlayerRating(int32_t playerNumber, float rating);
// Forgets the match's rating samples.
void clearRatingSamples();
// An extra field for the pending-result file (the in-match controls put "race" there). Keys
// and values with NUL bytes are refused with a log line.
void setRatingExtra(const std::string& key, const std::string& value);

// Writes the pending-result file for a match that begins: the loss of the local player's
// average rating against the mean of the others' averages, with the mode. Nothing without
// samples, without other players, or when the local player has none.
void recordPendingRating(int32_t localPlayerNumber, int32_t mode);
// Erases the pending-result file.
void clearPendingRating();
// Applies and erases a pending-result file found at start-up; false when there was none. A
// change above 0 or below -K is applied as -K; mode -1 changes no rating.
bool applyPendingRating();

// The rating of a mode: the floor when it has none; a stored rating below the floor is raised
// (and stored raised).
int32_t getRating(int32_t mode);
// Stores getRating(mode) + delta, raised to the floor, and returns it.
int32_t applyRatingChange(int32_t mode, int32_t delta);

// Forgets samples, extras, the forced switch and the rating store. For tests.
void resetVersusRatingsForTests();
