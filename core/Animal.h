#pragma once

// The animal record: one row of table tree. Filled by the animal loader.
class Animal {
public:
};
