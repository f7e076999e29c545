// The version of the firm data this program is built for. zoadmin writes it into
// the table verinf of every firm location it makes, and the login compares the
// two: one constant for both programs, raised when the firm data changes shape
// in a way an older program must be warned about.
#pragma once

constexpr int kDataVersion = 1;
