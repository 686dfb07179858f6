select coalesce(view_postc_rulaj_det.loc,emitent.loc) as loc,
           view_postc_rulaj_det.com_int,
           view_postc_rulaj_det.detaliu_articol,
           view_postc_rulaj_det.gr_chelt_ven_postc,
           coalesce(view_postc_rulaj_det.nr_obiect,'-') as nr_obiect,
           coalesce(view_postc_rulaj_det.tip_obiect_urm_chelt,'-') as tip_obiect_urm_chelt,
           obiect_urm_chelt.tip_obiect_urm_chelt_grupa,
           obiect_urm_chelt.tip_obiect_urm_chelt_subgrupa,
           cast(
           case when obiect_urm_chelt.partener is null
                   then true
                   else false
                end as boolean )as da_nu_propriu,
           coalesce(articol||' '||detaliu_articol,explicatie,'-fara art/explic') as articol,
           view_postc_rulaj_det.articol as articol_doc,
           coalesce(cant,0) as cant,
     case when chelt_ven like '%Cheltuieli%'
           then coalesce(valoare_lei,0)
           else 0
          end as val_cheltuiala,
     case when chelt_ven like '%Venituri%'
           then coalesce(valoare_lei,0)
           else 0
          end as val_venit,
     case when chelt_ven like '%Cheltuieli%'
           then coalesce(valoare_lei,0)*(-1)
           else coalesce(valoare_lei,0)
          end as val_profit,
     data_doc,tip_doc,nr_doc,scv,
     view_postc_rulaj_det.partener as partener_doc,
     magazie_sursa,
     obiect_urm_chelt.magazie,
     conts,
     conta,
     da_nu_regie,
     obiect_urm_chelt.partener as partener_ob,
     view_postc_rulaj_det.eu_punct_lucru,
     view_postc_rulaj_det.emitent_doc,
     view_postc_rulaj_det.activitate,
     lot,
     split_part(view_postc_rulaj_det.nr_obiect, chr(45), 1) as nr_obiect_1,
     split_part(view_postc_rulaj_det.nr_obiect, chr(45), 2) as nr_obiect_2,
     data_incep,
     data_sf
from view_postc_rulaj_det
 left join obiect_urm_chelt on view_postc_rulaj_det.nr_obiect=obiect_urm_chelt.nr_obiect
 left join emitent on emitent_doc = emitent.emitent
order by tip_obiect_urm_chelt,
         nr_obiect,
         articol,
         data_doc,
         tip_doc,
         nr_doc
