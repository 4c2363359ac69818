#pragma once
#include <QString>
#include <exception>

// The class name of an exception as the status log shows it ("NkDbError").
QString nkExceptionClassName(const std::exception &error);
