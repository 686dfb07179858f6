select *
from
view_postc_rulaj_det
