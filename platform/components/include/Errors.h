#pragma once
// Failures raised by the widget layer, all of the Exception family.

#include "Exceptions.h"

// The design of a form cannot be found.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// A stored setting of a design could not be applied:
// "Error reading <control>.<setting>: <first message>".
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// A design names a class that is not registered.
class EClassNotFound : public Exception {
public:
    using Exception::Exception;
};

// A component cannot be created or bound.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

// The system refused a resource, such as a timer.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// The time picker refused a value of its own rules.
class EDateTimeError : public Exception {
public:
    using Exception::Exception;
};

// The time picker's control refused a value.
class ECommonCalendarError : public Exception {
public:
    using Exception::Exception;
};
