#include "support/fake_lot_task_services.h"

// The destructor is the class's first out-of-line member: its table of functions, and every function
// in it, is compiled here once instead of in every test unit that makes one.
namespace wrn::test {

RecordingLotTaskServices::~RecordingLotTaskServices() = default;

} // namespace wrn::test
