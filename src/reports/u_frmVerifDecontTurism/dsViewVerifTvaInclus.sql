select view_verif_TVA_Inclus.*,
cast(null as varchar(100)) as eroare
from view_verif_TVA_Inclus
order by com_int,
tip_doc,
data_doc,
nr_doc
