// A run in the working directory: "at.cif" and "kesp.dat" in, "at.dat" and "mc.xyz" out.
#pragma once

namespace molframe {

/// One whole run on the four files of the working directory. Diagnostics, warnings and the
/// stop note go to the error stream; returns the exit status (0, or 2 after a failure).
///
/// A missing "at.cif" ends the run at once; a missing "kesp.dat" ends it at its first read. No
/// input file is ever created. The outputs that got a record are renamed into place at the end
/// (after a failure too, with the records written before it); when writing them fails, none is
/// renamed and the old files stay as they were. With `rightHanded`, a left-handed set of axes
/// gets VV reversed for the molecular coordinates, and the report says so.
int runInFolder(bool rightHanded = false);

}  // namespace molframe
