select *
from view_contab_det
order by data_doc,
         tip_doc,
         nr_doc,
         scv,
         conts,
         conta,
         conts_coresp,
         conta_coresp
