select *,
split_part(view_postc_rulaj_det.nr_obiect, chr(45), 1) as nr_obiect_1,
split_part(view_postc_rulaj_det.nr_obiect, chr(45), 2) as nr_obiect_2
from view_postc_rulaj_det
