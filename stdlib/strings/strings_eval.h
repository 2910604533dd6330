// Expression evaluator of the strings module: compiles an arithmetic
// expression text into postfix code and runs it on doubles.
#ifndef KVZ_STRINGS_EVAL_H
#define KVZ_STRINGS_EVAL_H

namespace kvzstr {

// Compiles and runs `text`.  Returns true and stores the value in *value
// on success; false on any syntax or evaluation error.
bool calculate_expresion(const char *text, double *value);

// Truncates toward zero to a 32-bit int; NaN and values outside the int
// range give -2147483648.
int to_int(double d);

}  // namespace kvzstr

#endif
