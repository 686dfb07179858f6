select  view_contab_det.*,
doc_poz.canal_vanzare,
doc_poz.tara_vanzare,
gr_canal_vanzare,
da_nu_validat_contabil,
coalesce(conta.capitol_bugetar,conta1.capitol_bugetar) as capitol_bugetar,
capitol_bugetar.den_capitol_bugetar,
conta.capitol_bugetar as cont_db_ext,
cp1.den_capitol_bugetar as den_cont_db_ext,
conta1.capitol_bugetar as cont_cr_ext,
cp2.den_capitol_bugetar as den_cont_cr_ext,
coalesce(conta_lang.den_conta_lang,'') ||'='||coalesce(conta_lang1.den_conta_lang,'')||' -'||view_contab_det.tip_doc||' '||view_contab_det.nr_doc||'/'||view_contab_det.data_doc
||' '||coalesce(view_contab_det.partener,'') as traducere_engleza
from view_contab_det
left join (select * from conta_lang where lang = 'engleza' )as conta_lang on view_contab_det.conts = conta_lang.conts
and view_contab_det.conta = conta_lang.conta
left join (select * from conta_lang where lang = 'engleza' )as conta_lang1 on view_contab_det.conts_coresp = conta_lang1.conts
and view_contab_det.conta_coresp = conta_lang1.conta
left join conta on view_contab_det.conts = conta.conts
and view_contab_det.conta = conta.conta
left join conta as conta1 on view_contab_det.conts_coresp = conta1.conts
and view_contab_det.conta_coresp = conta1.conta
left join capitol_bugetar on coalesce(conta.capitol_bugetar,conta1.capitol_bugetar) = capitol_bugetar.capitol_bugetar
left join capitol_bugetar as cp1 on conta.capitol_bugetar = cp1.capitol_bugetar
left join capitol_bugetar as cp2 on conta1.capitol_bugetar = cp2.capitol_bugetar
left join doc_poz on doc_poz.data_doc = view_contab_det.data_doc
and doc_poz.tip_doc   = view_contab_det.tip_doc
and doc_poz.nr_doc    = view_contab_det.nr_doc
and doc_poz.scv       = view_contab_det.scv
and doc_poz.tip_doc   = 'FactCI'
left join doc on    doc.data_doc = view_contab_det.data_doc
and doc.tip_doc   = view_contab_det.tip_doc
and doc.nr_doc    = view_contab_det.nr_doc

left join canal_vanzare on doc_poz.canal_vanzare = canal_vanzare.canal_vanzare
order by conts, conta, conts_coresp, conta_coresp, data_doc, tip_doc, nr_doc, scv
