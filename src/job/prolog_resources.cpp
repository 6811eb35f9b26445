#include "job/prolog_resources.h"

namespace vm::job {

// Stroke adjustment keeps hairlines even; a page device change resets it, so the Install
// procedure, which runs after every change, puts the job's choice back. Printers whose DriverOps
// procedures are older than edit 56 know fewer papers than the page regions name: they get this
// table in place of theirs. An entry's index is the paper's region code; its columns are the
// name, PageSize, MediaType, LeadingEdge, MediaWeight, Policies7, UseMPT and EnvType.
const std::string_view kDriverPatchResource =
    R"(%%BeginResource: ZAR_Driver_Procedure_Patch_Resource 1.0 0
<< /Install
  [ currentpagedevice /Install 2 copy known { get } { pop pop {} } ifelse /exec load
    { globaldict /ZR@bstrokeadj 2 copy known { get setstrokeadjust } { pop pop } ifelse }
    /exec load ] cvx
>> setpagedevice
/DriverOps /ProcSet 2 copy resourcestatus {
  pop pop findresource
  dup /editversion 2 copy known { get } { pop pop 0 } ifelse 56 lt {
    dup length 1 add dict copy
    dup /paperparamarray [
      [ (A4) [595 842] null 1 0 7 false false ]
      [ (Letter) [612 792] null 1 0 7 false false ]
      [ (Legal) [612 1008] null 1 0 7 false false ]
      [ (Executive) [522 756] null 1 0 7 false false ]
      [ (B5) [516 729] null 1 0 7 false false ]
      [ (A5) [420 595] null 1 0 7 false false ]
      [ (Com-10 Envelope) [297 684] (Envelope) 1 0 7 true true ]
      [ (Monarch Envelope) [279 540] (Envelope) 1 0 7 true true ]
      [ (DL Envelope) [312 624] (Envelope) 1 0 7 true true ]
      [ (C5 Envelope) [459 649] (Envelope) 1 0 7 true true ]
      [ (Legal 13.5in) [612 972] null 1 0 7 false false ]
      [ (Legal 13in) [612 936] null 1 0 7 false false ]
      [ (B5 ISO) [499 709] null 1 0 7 false false ]
      [ (Index Card 3 x 5in) [216 360] null 1 0 7 true false ]
      [ (Index Card 4 x 6in) [288 432] null 1 0 7 true false ]
      [ (Index Card 5 x 8in) [360 576] null 1 0 7 true false ]
      [ (Statement) [396 612] null 1 0 7 false false ]
      [ (Com-9 Envelope) [279 639] (Envelope) 1 0 7 true true ]
      [ (Postcard) [283 420] null 1 0 7 true false ]
      [ (Double Postcard) [420 567] null 1 0 7 true false ]
      [ (A6) [298 420] null 1 0 7 true false ]
      [ (B6) [363 516] null 1 0 7 true false ]
      [ (C6 Envelope) [323 459] (Envelope) 1 0 7 true true ]
      [ (Folio) [612 936] null 1 0 7 false false ]
      [ (Oficio) [612 964] null 1 0 7 false false ]
      [ (Tabloid) [792 1224] null 1 0 7 false false ]
      [ (A3) [842 1191] null 1 0 7 false false ]
      [ (B4) [729 1032] null 1 0 7 false false ]
      [ (Tabloid Extra) [864 1296] null 1 0 7 true false ]
      [ (SRA3) [907 1276] null 1 0 7 true false ]
      [ (A3 Wide) [927 1261] null 1 0 7 true false ]
      [ (16K) [553 765] null 1 0 7 false false ]
      [ (8K) [765 1105] null 1 0 7 false false ]
      [ (C4 Envelope) [649 918] (Envelope) 1 0 7 true true ]
      [ (B5 Envelope) [499 709] (Envelope) 1 0 7 true true ]
      [ (Index Card 4 x 6in Long) [288 432] null 0 0 7 true false ]
      [ (Photo 4 x 6in) [288 432] null 1 0 7 true false ]
      [ (Photo 5 x 7in Long) [360 504] null 0 0 7 true false ]
      [ (Banner 210 x 900mm) [595 2551] null 1 0 7 true false ]
      [ (Banner 215 x 900mm) [609 2551] null 1 0 7 true false ]
      [ (Banner 297 x 900mm) [842 2551] null 1 0 7 true false ]
      [ (Photo 3.5 x 5in) [252 360] null 1 0 7 true false ]
      [ (5 x 7in) [360 504] null 1 0 7 true false ]
    ] put
    /DriverOps exch /ProcSet defineresource pop
  } { pop } ifelse
} { pop pop (Failed) = flush } ifelse
%%EndResource
)";

const std::string_view kInitLoadProcSet = R"(%%BeginProcSet: ZAR_InitLoad_ProcSet 1.0 0
%-------------------------------------------------
%% ZAR Load Initial DriverOps Proc ver 1.0
%%    Date: Jan. 9, 2004  Edt: 4
%-------------------------------------------------
/DriverOps /ProcSet 2 copy resourcestatus{
 pop pop findresource dup dup
 /initscreenobo 2 copy known{get exec}{pop pop}ifelse
 /initimagesmooth 2 copy known{get exec}{pop pop}ifelse
 /initsetstorokeadjust 2 copy known{get exec}{pop pop}ifelse
}{pop pop}ifelse
%%EndProcSet
)";

// An error outside a feature block ends the job. Before the interpreter's own report, the
// back channel gets the one-line form spooler logs look for; over-long texts are cut so the
// report itself cannot fail.
const std::string_view kErrorHandlerResource =
    R"(%%BeginResource: file Pscript_WinNT_ErrorHandler 5.0 0
errordict /handleerror
[ { $error begin
    newerror {
      (%%[ Error: ) print errorname 128 string cvs print
      (; OffendingCommand: ) print
      /command load dup type /stringtype eq
      { dup length 100 gt { 0 100 getinterval } if }
      { dup type /nametype eq { dup length 100 gt { pop /--long-name-- } if } if
        128 string cvs } ifelse print
      ( ]%%) = flush
    } if
  end } /exec load
  errordict /handleerror get /exec load
] cvx put
%%EndResource
)";

// A printer that cannot run the job at all says why and ends it, rather than printing a page
// that is wrong.
const std::string_view kFatalErrorResource = R"(%%BeginResource: procset Pscript_FatalError 5.0 0
/FatalError { (%%[ Error: ) print print ( ]%%) = flush stop } bind def
%%EndResource
)";

// n VM? warns when less than n bytes of printer memory are free for what follows; the job
// goes on, since a page may still fit.
const std::string_view kVmErrorHandlerResource =
    R"(%%BeginResource: procset Pscript_WinNT_VMErrorHandler 5.0 0
/PrtVMMsg { (%%[ Warning: the printer is short of memory for this job ]%%) = flush } bind def
/VM? { vmstatus exch sub exch pop gt { PrtVMMsg } if } bind def
%%EndResource
)";

// featurebegin { block } featurecleanup: an option the printer lacks or refuses must not end
// the job. The block runs under stopped; whatever it leaves on the operand and dictionary
// stacks goes, and a caught error leaves nothing for the error handler to report.
// The procedures' dictionary is opened for the job by initialize, set aside around documents
// passed through (suspend, resume) and closed at the end (terminate); each is called with the
// dictionary itself on the stack. initialize also takes a page matrix and a flag: this
// program's jobs always pass the identity and false, which ask for nothing.
const std::string_view kWinBasicResource = R"(%%BeginResource: procset Pscript_Win_Basic 5.0 0
/featurebegin { countdictstack mark } bind def
/featurecleanup {
  stopped { $error /newerror false put } if
  cleartomark
  countdictstack exch sub dup 0 gt { { end } repeat } { pop } ifelse
} bind def
/V { div } bind def
/LH { showpage } bind def
/initialize {
  begin pop pop
  /languagelevel where { pop languagelevel 2 lt } { true } ifelse
  { (this job needs a PostScript Level 2 or 3 printer) FatalError } if
} bind def
/suspend { currentdict eq { end } if } bind def
/resume { begin } bind def
/terminate { currentdict eq { end } if } bind def
%%EndResource
)";

// The page setup keeps the page's colour space as colspABC; colspRefresh sets it again after
// anything that may have changed it.
const std::string_view kWinUtilsResource = R"(%%BeginResource: procset Pscript_Win_Utils_L2 5.0 0
/colspRefresh { colspABC setcolorspace } bind def
%%EndResource
)";

// A document passed through runs in a dictionary of its own above userdict, with the page
// matrix at hand as $x, while the job's procedures are set aside. reinitialize, run once this
// is loaded, gives it the page's colour space to start from.
const std::string_view kCompatResource = R"(%%BeginResource: file Pscript_WinNT_Compat 5.0 0
userdict /Pscript_WinNT_Compat 8 dict dup begin
/initialize { begin } bind def
/suspend { currentdict eq { end } if } bind def
/$x matrix def
end put
/reinitialize { colspRefresh } bind def
%%EndResource
)";

}  // namespace vm::job
