/*
 * Provides intrusive reference counting: ReferenceCounted keeps the count, and CBaseObject adds
 * message notification and copying through CLASS_METHODS. SharedPointer holds one reference for
 * each non-null pointer, taking it with remember and giving it back with forget, while owned and
 * makeOwned adopt the creation reference instead of adding one. A fresh object therefore goes
 * through owned and an existing one through shared; mixing them up leaks the object or frees it
 * early.
 */
#pragma once

#include "vstguifwd.h"

#include <cstdint>
#include <utility>

namespace VSTGUI {

// Reference counting as VSTGUI does it: objects start with one reference owned by their creator.
class IReference
{
public:
	virtual ~IReference () noexcept = default;
	virtual void remember () = 0;
	virtual void forget () = 0;
	virtual int32_t getNbReference () const = 0;
};

template <typename T>
class ReferenceCounted : virtual public IReference
{
public:
	ReferenceCounted () = default;
	// A copy is a new object with its own single reference; the source's count is not carried
	// over.
	ReferenceCounted (const ReferenceCounted&)
	: nbReference (1)
	{}
	// Assignment keeps the target's own count, because references belong to the object and not to
	// its contents.
	ReferenceCounted& operator= (const ReferenceCounted&) { return *this; }

	void remember () override { ++nbReference; }
	void forget () override
	{
		if (--nbReference == 0)
		{
			// beforeDelete runs while the object is still whole, so an override can still use its
			// members.
			beforeDelete ();
			delete this;
		}
	}
	int32_t getNbReference () const override { return static_cast<int32_t> (nbReference); }

	// Called once, right before the last reference deletes the object.
	virtual void beforeDelete () {}

private:
	T nbReference {1};
};

using NonAtomicReferenceCounted = ReferenceCounted<int32_t>;

class CBaseObject : public NonAtomicReferenceCounted
{
public:
	CBaseObject () = default;
	CBaseObject (const CBaseObject&) = default;
	CBaseObject& operator= (const CBaseObject&) = default;
	~CBaseObject () noexcept override = default;

	virtual CMessageResult notify (CBaseObject* sender, IdStringPtr message)
	{
		(void)sender;
		(void)message;
		return kMessageUnknown;
	}

	// Member-wise copy of the object, for classes that declare CLASS_METHODS.
	virtual CBaseObject* newCopy () const { return nullptr; }
};

// newCopy goes through the class's copy constructor, so the copy starts with one reference that
// belongs to the caller.
#define CLASS_METHODS(name, parent)                                                                                    \
	VSTGUI::CBaseObject* newCopy () const override { return new name (*this); }
#define CLASS_METHODS_NOCOPY(name, parent)

// Intrusive smart pointer over remember/forget.
template <class I>
class SharedPointer
{
public:
	SharedPointer () noexcept = default;
	SharedPointer (std::nullptr_t) noexcept {}
	// With remember false the pointer adopts a reference the caller already holds, which is what
	// owned does.
	SharedPointer (I* ptr, bool remember = true) noexcept
	: object (ptr)
	{
		if (object && remember)
			object->remember ();
	}
	SharedPointer (const SharedPointer& other) noexcept
	: SharedPointer (other.object)
	{}
	template <class T>
	SharedPointer (const SharedPointer<T>& other) noexcept
	: SharedPointer (other.get ())
	{}
	SharedPointer (SharedPointer&& other) noexcept
	: object (std::exchange (other.object, nullptr))
	{}
	~SharedPointer () noexcept
	{
		if (object)
			object->forget ();
	}

	SharedPointer& operator= (const SharedPointer& other) noexcept { return *this = other.object; }
	// Moving hands the reference over without touching the count; the self-check keeps a self-move
	// from dropping it.
	SharedPointer& operator= (SharedPointer&& other) noexcept
	{
		if (this != &other)
		{
			reset ();
			object = std::exchange (other.object, nullptr);
		}
		return *this;
	}
	template <class T>
	SharedPointer& operator= (const SharedPointer<T>& other) noexcept
	{
		return *this = static_cast<I*> (other.get ());
	}
	SharedPointer& operator= (I* ptr) noexcept
	{
		if (ptr != object)
		{
			// The new object is remembered before the old one is forgotten, so an object reachable
			// only through the old one survives the swap.
			if (ptr)
				ptr->remember ();
			reset ();
			object = ptr;
		}
		return *this;
	}

	I* get () const noexcept { return object; }
	I* operator->() const noexcept { return object; }
	I& operator* () const noexcept { return *object; }
	operator I* () const noexcept { return object; }
	explicit operator bool () const noexcept { return object != nullptr; }

	template <class T>
	T* cast () const
	{
		return dynamic_cast<T*> (object);
	}

	void reset () noexcept
	{
		if (object)
			std::exchange (object, nullptr)->forget ();
	}

private:
	I* object {nullptr};
};

// Adopts the creation reference of a freshly created object.
template <class I>
SharedPointer<I> owned (I* p) noexcept
{
	return SharedPointer<I> (p, false);
}

template <class I>
SharedPointer<I> shared (I* p) noexcept
{
	return SharedPointer<I> (p, true);
}

template <class I, typename... Args>
SharedPointer<I> makeOwned (Args&&... args)
{
	return SharedPointer<I> (new I (std::forward<Args> (args)...), false);
}

} // namespace VSTGUI
