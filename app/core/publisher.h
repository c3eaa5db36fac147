#pragma once
// The publisher's addresses that the wizard shows, links and records. The publisher's hosts
// lie in the reserved ".example" domain; the telephone numbers in a range kept for fiction.

namespace app {

// Scheme and host, without a final "/".
inline constexpr char kPublisherHomePage[] = "http://www.software-zelmoric.example";
// The forum's board of the product.
inline constexpr char kPublisherForum[] =
    "http://forum.software-zelmoric.example/viewforum.php?f=121";
inline constexpr char kPublisherEmail[] = "contact@software-zelmoric.example";
inline constexpr char kSalesTelephone[] = "+216 70 000 121";
inline constexpr char kSupportTelephone[] = "+216 70 000 122";

}  // namespace app
