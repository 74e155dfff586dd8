#pragma once
// The base of every config table record; it has no fields.
struct BaseConfigure {};
