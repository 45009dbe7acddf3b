// The download during run is not served on the line yet: it fails as a communication failure,
// so the dialog says the change was not taken.
#include "families/tesrin/tesrin.h"

#include "foundation/exceptions.h"
#include "families/tesrin/tesrin_part_write.h"

bool CTesrin::ProgramPartDownload(const TPartWriteRequest&, unsigned char, CByteArray*, TProgressBar*)
{
    throw CommunicationErrorException("the download during run is not available");
}
