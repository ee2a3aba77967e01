/*
 * Runs one whole computation as a fixed chain of phases over shared run tables, each phase reading
 * what earlier phases filled. It reads the cell block and atom-site rows, groups and lists the
 * atoms, and sets the selection from either the chosen atoms or "kesp.dat". It then converts the
 * atoms to Cartesian coordinates, centres them, and finds the principal axes of the moment tensor.
 * Finally it projects the atoms onto those axes and writes the report and XYZ records.
 */
#include "run/run.hpp"

#include <limits>

#include "cif/atom_site_loop.hpp"
#include "cif/cell_block.hpp"
#include "frame/centre_of_gravity.hpp"
#include "frame/frame_handedness.hpp"
#include "frame/molecular_coordinates.hpp"
#include "frame/moment_tensor.hpp"
#include "frame/principal_axes.hpp"
#include "frame/transfer_matrix.hpp"
#include "prep/atom_listing.hpp"
#include "prep/selection.hpp"
#include "prep/type_grouping.hpp"

namespace molframe {

void runPhases(RunRecordFiles files, RunData& run, const RunChoices& choices) {
    ReadingWarnings warnings{run.warnings};
    readCellBlock(files.structure, files.report, run.cell, warnings);
    // With no limit, the largest int32_t lets every row be read.
    const int32_t rowLimit = choices.siteLimit.value_or(std::numeric_limits<int32_t>::max());
    readAtomSiteLoop(files.structure, run.sites, run.siteCount, warnings, rowLimit);
    // Extra rows are counted only when exactly the limit was read, e.g. 300 of 300.
    if (choices.siteLimit && run.siteCount == rowLimit) {
        if (const int32_t left = countRowsBeyond(files.structure)) {
            run.warnings.push_back(rowsBeyondWarning(run.siteCount, left));
        }
    }
    groupSitesByType(run);
    listAtoms(run, files.report);
    if (choices.chosenAtoms) {
        chooseAtoms(run, *choices.chosenAtoms, files.report);
    } else {
        readSelection(run, files.selection, files.report);
    }
    run.transfer = buildTransferMatrix(run.cell);
    if (!spansVolume(run.transfer)) run.warnings.push_back(noVolumeWarning(run.cell));
    writeTransferMatrix(files.report, run.transfer);
    fillCartesian(run.transfer, run.atoms, run.atomCount);
    run.centre = centreOfGravity(run.atoms, run.atomCount);
    writeCentre(files.report, run.centre);
    centreAtoms(run.atoms, run.atomCount, run.centre);
    run.moments = buildMomentTensor(run.atoms, run.atomCount, run.selection);
    writeMomentTensor(files.report, run.moments);
    // The copy keeps run.moments as written while findPrincipalAxes works in the copy.
    MomentTensor spoiled = run.moments;  // EIGRS works in the tensor it is given
    run.axes = findPrincipalAxes(spoiled);
    writePrincipalAxes(files.report, run.axes);
    // Reversal comes after the axes block is written, so that block keeps VV as found, and before
    // projection.
    if (choices.rightHanded && isLeftHanded(run.axes)) {
        reverseVV(run.axes);
        writeReversedVV(files.report);
    }
    projectAtoms(run.atoms, run.atomCount, run.axes);
    writeMolecularCoordinates(files.report, run.atoms, run.atomCount);
    writeXyzFile(files.xyz, run.atoms, run.atomCount);
}

}  // namespace molframe
