// SPDX-License-Identifier: MIT
// The value dialog kit: typed value input with a default in brackets, and value
// display with exact number texts, the fewest decimals that read back, engineering
// notation and digit grouping.
//
// A variable's type is named by a format text built from printf conversion letters
// and size prefixes ("d", "lu", "lf", "%8.3lf", "s" ...); `cf` turns it into one of
// the type codes below, on which every routine switches. Every routine writes to
// standard output, and what it writes is on the console when it returns. Nothing is
// kept from one call to the next but what vin_reply() and dialog_output_lost() tell,
// and the routines' working texts are fixed arrays of their own. What is allocated
// is the input's: the C library gives standard input its stream buffer (a few KiB)
// on the first read. At a terminal, where vin reads the
// reply through a line editor, the editor also holds, from the first question on and
// for the run: its state and the terminal's description (tens of KiB, more on a
// larger window), the C library's buffer of standard output, which it draws through,
// the line as long as it is typed (a line of more than 1 MiB, once
// entered, is no reply and ends the input), and a history of at most 100 earlier
// replies of at most 511 characters each (a longer reply is not kept), with the
// history file's text while it is read or written.
//
// At a terminal the reply is typed through that editor: Left, Right, Home, End,
// Backspace, Delete and Ctrl-A, B, E, F, K, U and W edit it, Ctrl and Alt with Left and
// Right (and Alt-B, Alt-F) move by words, Up and Down (Ctrl-P, Ctrl-N) recall the
// earlier replies to the same question (the same whole prompt) and come back to the
// line typed, Ctrl-L draws the line again, and Ctrl-D on an empty reply ends the
// input. Every other key rings the bell and changes nothing; Esc, or Alt, before a key
// that starts no key's sequence rings the bell and that key is typed as usual (Esc,
// then 25, is 25). With COLLET_HISTORY set (to anything but "" or "0") the replies are
// kept across runs in $XDG_STATE_HOME/collet/history (~/.local/state/collet/history
// without an absolute XDG_STATE_HOME), one file for every program of the kit, each
// reply under its question: written whole beside it and renamed over it, for the user
// alone, never through a symbolic link. A TERM the terminal database does not know is
// edited with ANSI sequences; with TERM "dumb" or unset the reply is read as typed, and
// one line on standard error says so before the first question. While a reply is read
// at a terminal, a program that leaves SIGINT at its default action has Ctrl-C end the
// prompt's line before the signal ends the program.
//
// The header serves C++ (17 and later) and C (99 and later) alike. The routines have
// C linkage in both; C++ finds them and the type codes in namespace dialog, C finds
// the routines by their names and the type codes as DIALOG_CHARACTER to DIALOG_DOUBLE.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The kit's API. A shared kit, built and used with COLLET_DIALOG_SHARED defined (its
// CMake target and pkg-config file define it), makes these names visible, and nothing
// else. A static kit keeps them hidden: a shared library that takes it in does not
// export them as its own.
#if defined(COLLET_DIALOG_SHARED) && defined(__GNUC__)
#define COLLET_DIALOG_API __attribute__((visibility("default")))
#else
#define COLLET_DIALOG_API
#endif

#ifdef __cplusplus
#include <cstdint>

namespace dialog {

// Type codes, as `cf` derives them from a format. Widths are fixed whatever the
// build: characters 8 bits, codes 2 to 5 16 bits, codes 6 and 7 32 bits, floats and
// doubles 32- and 64-bit IEEE numbers.
inline constexpr std::int8_t kCharacter = 0;      // c
inline constexpr std::int8_t kText = 1;           // s: a terminated character array
inline constexpr std::int8_t kShort = 2;          // h with d or i: std::int16_t
inline constexpr std::int8_t kUnsignedShort = 3;  // h with u: std::uint16_t
inline constexpr std::int8_t kInt = 4;            // d or i: std::int16_t
inline constexpr std::int8_t kUnsigned = 5;       // u: std::uint16_t
inline constexpr std::int8_t kLong = 6;           // l or L with d or i: std::int32_t
inline constexpr std::int8_t kUnsignedLong = 7;   // l or L with u: std::uint32_t
inline constexpr std::int8_t kFloat = 8;          // e E f F g G: float
inline constexpr std::int8_t kDouble = 9;         // l or L with e E f F g G: double
// A negative code (-1, or -3 when h is the only type letter) names no type; every
// routine treats any code outside 0 to 9 so.

// What became of the reply to the last vin call, as vin_reply() tells it.
inline constexpr std::int8_t kReplyReadWhole = 0;        // a reply read whole was stored
inline constexpr std::int8_t kReplyDefault = 1;          // an empty reply, or the end of the input
inline constexpr std::int8_t kReplyInputLost = 2;        // the input was lost
inline constexpr std::int8_t kReplyNotWholeUsed = 3;     // not read whole, used: see vin
inline constexpr std::int8_t kReplyNotWholeRefused = 4;  // not read whole, refused, then the end
inline constexpr std::int8_t kReplyNotAsked = -1;        // a refused format: nothing read

// The most decimals ndp gives: its count when none from 0 to 9 reads back.
inline constexpr std::int16_t kNdpNoneReadsBack = 10;

extern "C" {
#else
// The type codes for C, the same values under the names C can hold.
enum {
  DIALOG_CHARACTER = 0,
  DIALOG_TEXT = 1,
  DIALOG_SHORT = 2,
  DIALOG_UNSIGNED_SHORT = 3,
  DIALOG_INT = 4,
  DIALOG_UNSIGNED = 5,
  DIALOG_LONG = 6,
  DIALOG_UNSIGNED_LONG = 7,
  DIALOG_FLOAT = 8,
  DIALOG_DOUBLE = 9
};
// What vin_reply() tells, under the names C can hold.
enum {
  DIALOG_REPLY_READ_WHOLE = 0,
  DIALOG_REPLY_DEFAULT = 1,
  DIALOG_REPLY_INPUT_LOST = 2,
  DIALOG_REPLY_NOT_WHOLE_USED = 3,
  DIALOG_REPLY_NOT_WHOLE_REFUSED = 4,
  DIALOG_REPLY_NOT_ASKED = -1
};
#endif

// Classifies `fmt`. Every letter counts, literal words included: "%d in" is code 4,
// "%5.2lf in" code 9, "%d deg" code 8. For a format that names no type it writes
// "cf ERROR" on a line of its own and returns the negative code.
COLLET_DIALOG_API int8_t cf(const char* fmt);

// The fewest decimals, 0 to 9, with which the float (code 8) or double (any other
// code) at `value` is written under `fmt`'s real conversion letter and read back
// within 1e-9; 10 when none does. For the letters e and g the count is of mantissa
// decimals and of significant digits. Values that are not finite, a null `value`
// and a format with no real letter give 0; for a format that names no type, ndp
// classifies it as cf does and so writes "cf ERROR" on a line of its own first.
COLLET_DIALOG_API int16_t ndp(const void* value, const char* fmt);

// Displays the variable at `value` (for a text, the text itself), preceded by
// `name` and " = " when `name` is not empty. A format with "%" is used as it
// stands; one without is completed: "d" becomes "%d", and a real gets the decimals
// `ndp` finds ("lf" shows 0.1875 as "0.1875"). A real whose text holds an "e" or
// "E" is rewritten in engineering notation ("12.345678 E3"); the integer part of a
// number of codes 4 to 9 is grouped by threes with commas. A newline is written
// after the value only when `fmt` holds one.
//
// Refused with "vpr ERROR" on a line of its own, and nothing else of the display
// written: a format that names no type (after "cf ERROR"), a format whose conversion
// does not take the variable's type ("%lf cm" is code 0), a format with "%" that
// converts nothing ("%%d" is the text "%d"), a completed format (the caller's with
// "%", else "%" and the letters, for a real "%.4lf" and what follows its letter)
// longer than 63 characters, a text longer than 511 characters (commas included), and
// a null `value`. A null `name` or `fmt` is the empty text.
COLLET_DIALOG_API void vpr(const char* name, const void* value, const char* fmt);

// Asks for one value: writes `prompt`, the default in brackets with its `unit` and
// " ? " ("Stock across flats dimension [0.1875 in] ? "), reads one reply line and
// stores the value read from it, or the default. The default of an integer or
// character is `dflt` truncated toward zero through a 64-bit integer (saturating at
// its ends, NaN as 0), of which the variable takes the low bits; of a float the
// nearest float (an infinity beyond the float range); a text variable shows and keeps
// its current text. An empty reply, or the end of the input, keeps the default.
//
// A numeric reply is used only when it is read whole: blanks before and after aside,
// one number in a shape the rule reads, optionally followed by one unit of the
// question's kind (a length unit when `unit` is a length, else `unit` itself), and its
// value fits the variable. A text reply is read whole when it fits the variable.
//
//   reply            question            stores
//   65,535           "u"                 65535      digit groups as the display writes them
//   12,345.678       "lf"                12345.678
//   0,045            "lf"                0.045      a decimal comma
//   12.345678 E3     "lf"                12345.678  engineering notation, for reals
//   3/16, 1 1/2, 1¾  "lf"                0.1875, 1.5, 1.75
//   5 mm, 4.76mm     "lf", unit "in"     5/25.4, 4.76/25.4   converted exactly, for reals
//   45 thou          "lf", unit "in"     0.045
//   4760 µm, 4760 um "lf", unit "mm"     4.76
//   3/16"            "lf", unit "mm"     4.7625
//
// Not read whole: characters after the number ("12abc", "1//2", "0..5"), a second
// number ("3/16 0.03", "5 ft 3 in"), a word or unknown unit ("8 sides", "4.76 mmm"), a
// unit an integer question would convert, no number ("abc", "3/0", "1,,5",
// "1,23,456"), a number out of range, a mixed number whose fraction is 1 or more or has
// a sign of its own ("1 3/2", "2 -1/2", "1 - 1/2"; "1-1/2" and "-1 1/2" are read whole),
// three numbers or more on one line ("8 3/16 0.045": several answers), a reply longer
// than 511 characters (the longest text a display shows, so that every default shown
// can be typed back), and for an integer a fraction or decimals ("6.5", "6,5", "3/16"). One comma
// followed by exactly three digits, with no point or second group ("1,125"), is a thousands group
// or a decimal comma, and is read whole (as the group) only when the reply is the default exactly
// as shown: every default shown, typed back at its question, is read whole. A fraction with no unit
// ("3/16", "1 1/2", "¾") to a question whose unit is metric (mm, cm, m, µm) is not read whole
// either: a fraction is one of an inch, and it could be that or the metric unit ("  '3/16' could be
// 3/16 in (4.7625 mm) or 0.1875 mm: give its unit, or the length as a decimal"); "3/16 in" is read
// whole.
//
// When standard input is a terminal, a reply not read whole is not stored: one line on
// standard output quotes it, says why and what would be read ("  'o.5' is not a number:
// type a number such as 0.1875, 3/16 or 4.76 mm"), and the question is asked again,
// as often as needed. From a pipe or a file it is stored as the start of the reply
// reads (numtext::read_value: "6.5" as 6, "12abc" as 12, "1,125" as 1125), or the
// default where that reads none, so that answer files keep their meaning, and one line
// on standard error names the reply's line number, the prompt, the reply, why and the
// value used (its digit groups left out: "used 1125 in"). vin_reply() tells the caller
// which of these came about. Messages quote replies with their control characters and
// ill-formed UTF-8 escaped, so that each is one line, and characters that show as
// nothing or look like a number's by name ("<no-break space>", "<minus sign>"). Units
// convert when the question's `unit` and the reply's are both lengths: in, inch,
// inches, ", '', U+2033 and U+201D (inch), ft, foot, feet, ', U+2032 and U+2019 (foot),
// thou, mil, mils (0.001 in), mm, cm, m (and their spelled names), um, micron(s),
// micrometre(s), micrometer(s), µm and μm (0.001 mm), in any letter case; an inch is
// 25.4 mm exactly, and the converted value is rounded once, correctly, to the
// variable's type. The fraction slash U+2044 reads as "/". The whole rule is
// numtext::read_reply (numtext/scan.h).
//
// The caller's side: a text variable holds a terminated text in at least 40 bytes,
// and takes replies of up to 39 characters. Every
// letter of a format counts for its type, literal words included: "d sides" names a
// text and "d deg" a float, so give the unit in `unit`. A format must also convert
// the type it names: one with "%" by its first conversion, a bare one by its leading
// size prefix and conversion letter, read as after a "%" ("d" a 16-bit integer, "ld" a
// 32-bit one, "lf" a double, "s" a text, "c" a character). So "%d sides" and "d sides"
// (texts, converted as an integer), "d deg" (a float), "lf lbs" (a text), "%lf cm" (a
// character) and "hf" (a 32-bit integer, spelled as a real with a prefix no real
// takes) are refused; a bare format whose leading letters reach no conversion letter,
// such as "l" (a text), names its type by cf's reading alone. Refused, with no line
// read and the variable untouched: such a format (the prompt and " [", then a newline
// and "VIN ERROR" on a line of its own), a format that names no type (the prompt and
// " [", "cf ERROR" and a newline, then "VIN ERROR" on a line of its own) and a null
// `value` (the prompt, " [" and "VIN ERROR" on one line). A null `prompt`, `fmt` or
// `unit` is the empty text.
// A default that vpr would refuse to show (its text longer than a display holds, as
// with "%4000d") is asked all the same, with "vpr ERROR" in its place on the one
// prompt line ("Q [vpr ERROR in] ? ").
//
// A lost input (a read error, or a line longer than 1 MiB, which ends the input)
// leaves every default, and vin_reply() tells it.
COLLET_DIALOG_API void vin(const char* prompt, void* value, const char* fmt, double dflt,
                           const char* unit);

// What became of the reply to the last vin (or vin_names, vin_least) call: kReplyReadWhole, a
// reply read whole was stored; kReplyDefault, the reply was empty or the input had
// ended, and the default was kept (a text its text); kReplyInputLost, the input was
// lost, likewise; kReplyNotWholeUsed, from a pipe or a file, a reply not read whole
// was used as read_value reads its start, or the default where that reads none, with
// a line on standard error; kReplyNotWholeRefused, at a terminal, the last reply was
// not read whole and was refused, and then the input ended, so the default was kept;
// kReplyNotAsked, the format or the variable was refused and nothing was read (also
// before the first call). Kept from one call to the next, as dialog_output_lost()'s
// answer is.
COLLET_DIALOG_API int8_t vin_reply(void);

// A name a question takes for a value, as "hex" for 6 sides.
struct vin_name {
  const char* name;
  double value;
};

// vin, where a reply that is one of the `count` names of `names` (in any letter case,
// blanks before and after aside) is read whole as that name's value, converted to the
// variable's type as the default is. The names are looked at before the number.
COLLET_DIALOG_API void vin_names(const char* prompt, void* value, const char* fmt, double dflt,
                                 const char* unit, const struct vin_name* names, size_t count);

// vin_names, where at a terminal a reply read whole whose value is less than `least` (a
// bound, never stored: for an integer variable the least whole number not below it,
// brought within the variable's range, so that 2.5 takes 3 and more and -40000 every
// 16-bit value; for a float the nearest float; a NaN refuses nothing) is refused as one
// not read whole: one line says so ("  '-6' is less than 3: give a whole number from 3 to
// 32767", the least written as itself in the fewest digits that read back as it, never
// through `fmt`), and the question is asked again. From a pipe or a file such a value is
// stored as it stands, as vin_names stores it, so that an answer file keeps its meaning;
// the caller judges it there. A name is taken as it stands.
COLLET_DIALOG_API void vin_least(const char* prompt, void* value, const char* fmt, double dflt,
                                 const char* unit, const struct vin_name* names, size_t count,
                                 double least);

// 1 when a text the kit wrote (a prompt, a display, a message) failed to reach
// standard output or standard error (a full disk, a closed pipe, a broken device), at
// any time since the process started; else 0. With vin_reply(), what a program needs
// so that it never reports success for a dialog the user did not see: the kit's
// writes are the kit's own, and it keeps this apart from anything the program writes
// itself.
COLLET_DIALOG_API int8_t dialog_output_lost(void);

#ifdef __cplusplus
}  // extern "C"
}  // namespace dialog
#endif
