#include "idlerunloop.h"

namespace Steinberg {
namespace Vst {

std::shared_ptr<Vst2IdleRunLoop> Vst2IdleRunLoop::shared ()
{
	static std::weak_ptr<Vst2IdleRunLoop> current;
	std::shared_ptr<Vst2IdleRunLoop> loop = current.lock ();
	if (!loop)
	{
		loop.reset (new Vst2IdleRunLoop);
		current = loop;
	}
	return loop;
}

void Vst2IdleRunLoop::idle (Clock::time_point now)
{
	// A handler may close the effect that called this: hold the loop while it works.
	const std::shared_ptr<Vst2IdleRunLoop> keepAlive = shared_from_this ();
	const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds> (now - started).count ();
	const auto target = static_cast<std::uint64_t> (elapsed > 0 ? elapsed : 0);
	if (target >= runLoop.nowMilliseconds ())
		runLoop.advance (target - runLoop.nowMilliseconds (), SteppedRunLoop::MissedPeriods::kFireOnce);
}

} // namespace Vst
} // namespace Steinberg
