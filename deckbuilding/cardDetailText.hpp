#pragma once
// The texts of the collection's detail view: the type, class and birth captions and the
// description, joined with nothing between them ("\n" in the captions is a line feed).
#include <string>
#include <string_view>

namespace emberkin {

/// "Type : Unit \n \n", "Type : Spell \n \n", "Type : Deploy \n \n"; empty for other types.
std::string typeCaption(std::string_view cardType);
/// The class caption; "Class : not defined(pls report). \n \n" for a class without one.
std::string classCaption(std::string_view cardClass);
/// The birth caption; empty for a birth without one.
std::string birthCaption(std::string_view birth);
/// Type, class and birth captions, then "Description : \n" and the full description.
std::string cardDetailText(std::string_view cardType, std::string_view cardClass,
                           std::string_view birth, std::string_view fullDesc);

}  // namespace emberkin
