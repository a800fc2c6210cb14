// Boost.URL's compiled part, built here once.
#include <boost/url/src.hpp>
