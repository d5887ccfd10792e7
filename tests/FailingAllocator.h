#pragma once

// An allocator that fails one allocation: the n-th operator new after failAllocation(n), as if the
// system had no memory for it at that moment. Like the system's allocator it then calls the new
// handler and tries again, or throws std::bad_alloc when there is none. The program linking
// FailingAllocator.cpp has it in place of the standard one.

// Arms the n-th allocation from now on (n >= 1) to fail; 0 disarms.
void failAllocation(long n);
// Allocations made since the last failAllocation().
long allocationsMade();
