select grid_name,
style_name,
data_creare,
emitent,
grid_style_string,
discontinued,
grid_style_bytea,
grid_Style_lo
from grid_style 
where grid_name = :pGrid 
order by style_name
;
