<Resources>
  <!-- The town's professions: the list the interface shows them in (the trade post's traders after the four with a
       fixed role), each with its name, description and plural in the table "texts" and its icon in the sheet "icons"
       (under the profession's name). The icons are drawn by tools/profession-icons/DrawProfessionIcons.py. -->
  <ProfessionList laborer=":laborer" builder=":builder" child=":child" sick=":student">
    <Profession path=":laborer"/>
    <Profession path=":builder"/>
    <Profession path=":child"/>
    <Profession path=":student"/>
    <Profession path=":trader"/>
    <Profession path=":woodsplitter"/>
    <Profession path=":toolmaker"/>
    <!-- The gatherers: foresters, hunters and fishers. -->
    <Profession path=":forester"/>
    <Profession path=":hunter"/>
    <Profession path=":fisher"/>
    <Profession path=":farmer"/>
    <Profession path=":quarryworker"/>
    <Profession path=":miner"/>
    <!-- The town's services: school, hospital, chapel, healer, herbalist and tavern. -->
    <Profession path=":teacher"/>
    <Profession path=":doctor"/>
    <Profession path=":priest"/>
    <Profession path=":healer"/>
    <Profession path=":herbalist"/>
    <Profession path=":innkeeper"/>
    <Profession path=":herder"/>
    <Profession path=":vendor"/>
    <Profession path=":orchardkeeper"/>
    <Profession path=":tailor"/>
  </ProfessionList>

  <!-- Every trade's work accident comes once in 40 years of its work on average (factor1, the years of the chance;
       factor2 its factor, 1): the chance's default of one a year would take a town's workers within their first
       years. -->
  <Profession id="laborer" stringTable=":texts" spriteSheet=":icons" name="Laborer" description="LaborerDescription"
              thirdText="LaborerPlural" worksWithoutWorkplace="true" factor1="40"/>
  <Profession id="builder" stringTable=":texts" spriteSheet=":icons" name="Builder" description="BuilderDescription"
              thirdText="BuilderPlural" worksWithoutWorkplace="true" factor1="40"/>
  <Profession id="child" stringTable=":texts" spriteSheet=":icons" name="Child" description="ChildDescription"
              thirdText="ChildPlural" worksWithoutWorkplace="true" factor1="40"/>
  <Profession id="student" stringTable=":texts" spriteSheet=":icons" name="Student" description="StudentDescription"
              thirdText="StudentPlural" worksWithoutWorkplace="true" factor1="40"/>

  <Profession id="trader" stringTable=":texts" spriteSheet=":icons" name="Trader" description="TraderDescription"
              thirdText="TraderPlural" factor1="40"/>

  <!-- The workshops' workers: the firewood workshop's wood splitters and the toolmaker's toolmakers. -->
  <Profession id="woodsplitter" stringTable=":texts" spriteSheet=":icons" name="Woodsplitter"
              description="WoodsplitterDescription" thirdText="WoodsplitterPlural" factor1="40"/>
  <Profession id="toolmaker" stringTable=":texts" spriteSheet=":icons" name="Toolmaker"
              description="ToolmakerDescription" thirdText="ToolmakerPlural" factor1="40"/>
  <!-- The gatherers, who work the land and water around their lodges and docks. -->
  <Profession id="forester" stringTable=":texts" spriteSheet=":icons" name="Forester" description="ForesterDescription"
              thirdText="ForesterPlural" factor1="40"/>
  <Profession id="hunter" stringTable=":texts" spriteSheet=":icons" name="Hunter" description="HunterDescription"
              thirdText="HunterPlural" factor1="40"/>
  <Profession id="fisher" stringTable=":texts" spriteSheet=":icons" name="Fisher" description="FisherDescription"
              thirdText="FisherPlural" factor1="40"/>
  <!-- The farmer works the crop fields: sows in spring, tends the crops and reaps them in autumn. -->
  <Profession id="farmer" stringTable=":texts" spriteSheet=":icons" name="Farmer" description="FarmerDescription"
              thirdText="FarmerPlural" factor1="40"/>

  <!-- The diggers: the quarry's quarry workers and the mine's miners. -->
  <Profession id="quarryworker" stringTable=":texts" spriteSheet=":icons" name="Quarryworker"
              description="QuarryworkerDescription" thirdText="QuarryworkerPlural" factor1="40"/>
  <Profession id="miner" stringTable=":texts" spriteSheet=":icons" name="Miner"
              description="MinerDescription" thirdText="MinerPlural" factor1="40"/>
  <!-- The herder keeps a pasture: tends the herd, carries its products away and butchers when it is overfull. -->
  <Profession id="herder" stringTable=":texts" spriteSheet=":icons" name="Herder" description="HerderDescription"
              thirdText="HerderPlural" factor1="40"/>

  <!-- The town's services: the school's teachers, the hospital's doctors (who catch nothing while at work there), the
       chapel's priest (the citizen description's school, hospital and social professions), the healer, the
       herbalist and the tavern's innkeeper. -->
  <Profession id="teacher" stringTable=":texts" spriteSheet=":icons" name="Teacher"
              description="TeacherDescription" thirdText="TeacherPlural" factor1="40"/>
  <Profession id="doctor" stringTable=":texts" spriteSheet=":icons" name="Doctor"
              description="DoctorDescription" thirdText="DoctorPlural" secondFlag="true" factor1="40"/>
  <Profession id="priest" stringTable=":texts" spriteSheet=":icons" name="Priest"
              description="PriestDescription" thirdText="PriestPlural" factor1="40"/>
  <Profession id="healer" stringTable=":texts" spriteSheet=":icons" name="Healer"
              description="HealerDescription" thirdText="HealerPlural" factor1="40"/>
  <Profession id="herbalist" stringTable=":texts" spriteSheet=":icons" name="Herbalist"
              description="HerbalistDescription" thirdText="HerbalistPlural" factor1="40"/>
  <Profession id="innkeeper" stringTable=":texts" spriteSheet=":icons" name="Innkeeper"
              description="InnkeeperDescription" thirdText="InnkeeperPlural" factor1="40"/>
  <!-- The market's vendors. -->
  <Profession id="vendor" stringTable=":texts" spriteSheet=":icons" name="Vendor" description="VendorDescription"
              thirdText="VendorPlural" factor1="40"/>

  <!-- The orchard keeper plants the orchards' fruit trees, tends them and picks their fruit. -->
  <Profession id="orchardkeeper" stringTable=":texts" spriteSheet=":icons" name="Orchardkeeper"
              description="OrchardkeeperDescription" thirdText="OrchardkeeperPlural" factor1="40"/>
  <!-- The tailor's workers, who sew clothes from hides. -->
  <Profession id="tailor" stringTable=":texts" spriteSheet=":icons" name="Tailor" description="TailorDescription"
              thirdText="TailorPlural" factor1="40"/>

  <StringTable id="texts">
    <Entry name="Laborer">Laborer</Entry>
    <Entry name="LaborerDescription">Fetches and carries wherever the town needs a hand, and takes up any work that no one else is given.</Entry>
    <Entry name="LaborerPlural">Laborers</Entry>
    <Entry name="Builder">Builder</Entry>
    <Entry name="BuilderDescription">Raises the town's buildings, roads and bridges from the materials brought to the site.</Entry>
    <Entry name="BuilderPlural">Builders</Entry>
    <Entry name="Child">Child</Entry>
    <Entry name="ChildDescription">Too young to work; plays, learns and grows up to join the town's workers.</Entry>
    <Entry name="ChildPlural">Children</Entry>
    <Entry name="Student">Student</Entry>
    <Entry name="StudentDescription">Learns at the school and does no work until grown.</Entry>
    <Entry name="StudentPlural">Students</Entry>
    <Entry name="Trader">Trader</Entry>
    <Entry name="TraderDescription">Works at the trade post, carrying the goods the post is to sell into it and what it holds too much of back to the town's storage.</Entry>
    <Entry name="TraderPlural">Traders</Entry>
    <Entry name="Woodsplitter">Wood splitter</Entry>
    <Entry name="WoodsplitterDescription">Works at the firewood workshop, fetching logs from the town's storage and splitting them into firewood.</Entry>
    <Entry name="WoodsplitterPlural">Wood splitters</Entry>
    <Entry name="Toolmaker">Toolmaker</Entry>
    <Entry name="ToolmakerDescription">Works at the toolmaker's workshop, fetching iron and logs from the town's storage and forging them into tools.</Entry>
    <Entry name="ToolmakerPlural">Toolmakers</Entry>
    <Entry name="Forester">Forester</Entry>
    <Entry name="ForesterDescription">Plants saplings around the forester's lodge and fells the grown trees for logs.</Entry>
    <Entry name="ForesterPlural">Foresters</Entry>
    <Entry name="Hunter">Hunter</Entry>
    <Entry name="HunterDescription">Roams the land around the hunting lodge for game and brings its meat home.</Entry>
    <Entry name="HunterPlural">Hunters</Entry>
    <Entry name="Fisher">Fisher</Entry>
    <Entry name="FisherDescription">Fishes the water before the fishing dock; the catch is larger where there is more water and fewer docks share it.</Entry>
    <Entry name="FisherPlural">Fishers</Entry>
    <Entry name="Farmer">Farmer</Entry>
    <Entry name="FarmerDescription">Works a crop field: sows it in spring, tends the crops while they grow and reaps them when they are ripe.</Entry>
    <Entry name="FarmerPlural">Farmers</Entry>
    <Entry name="Quarryworker">Quarry worker</Entry>
    <Entry name="QuarryworkerDescription">Works at the quarry, cutting stone from the ground and digging its pit deeper with every block.</Entry>
    <Entry name="QuarryworkerPlural">Quarry workers</Entry>
    <Entry name="Miner">Miner</Entry>
    <Entry name="MinerDescription">Works at the mine, digging iron ore out of the hillside.</Entry>
    <Entry name="MinerPlural">Miners</Entry>
    <Entry name="Teacher">Teacher</Entry>
    <Entry name="TeacherDescription">Keeps the school open and teaches the young who come of age until they graduate.</Entry>
    <Entry name="TeacherPlural">Teachers</Entry>
    <Entry name="Doctor">Doctor</Entry>
    <Entry name="DoctorDescription">Keeps the hospital open and treats the sick who stay there; catches nothing while at work.</Entry>
    <Entry name="DoctorPlural">Doctors</Entry>
    <Entry name="Priest">Priest</Entry>
    <Entry name="PriestDescription">Keeps the chapel open, where the town's people gather and find one another.</Entry>
    <Entry name="PriestPlural">Priests</Entry>
    <Entry name="Healer">Healer</Entry>
    <Entry name="HealerDescription">Works at the healer's house, where citizens in poor health bring herbs as remedies.</Entry>
    <Entry name="HealerPlural">Healers</Entry>
    <Entry name="Herbalist">Herbalist</Entry>
    <Entry name="HerbalistDescription">Picks the grown herbs around the herbalist's hut and brings them to storage.</Entry>
    <Entry name="HerbalistPlural">Herbalists</Entry>
    <Entry name="Innkeeper">Innkeeper</Entry>
    <Entry name="InnkeeperDescription">Keeps the tavern open, serving its food to the citizens who spend their leisure there.</Entry>
    <Entry name="InnkeeperPlural">Innkeepers</Entry>
    <Entry name="Herder">Herder</Entry>
    <Entry name="HerderDescription">Keeps a pasture: tends the animals so that they breed, carries their products to the town's storage and butchers the oldest when the pasture is overfull.</Entry>
    <Entry name="HerderPlural">Herders</Entry>
    <Entry name="Vendor">Vendor</Entry>
    <Entry name="VendorDescription">Works at the market, stocking it with food, fuel, clothes and tools from the town's storage and carrying back what it holds too much of.</Entry>
    <Entry name="VendorPlural">Vendors</Entry>
    <Entry name="Orchardkeeper">Orchard keeper</Entry>
    <Entry name="OrchardkeeperDescription">Works an orchard: plants its fruit trees, tends them while the fruit ripens and picks it once a year.</Entry>
    <Entry name="OrchardkeeperPlural">Orchard keepers</Entry>
    <Entry name="Tailor">Tailor</Entry>
    <Entry name="TailorDescription">Works at the tailor's, fetching hides from the town's storage and sewing them into clothes and warm clothes.</Entry>
    <Entry name="TailorPlural">Tailors</Entry>
  </StringTable>

  <SpriteSheet id="icons" material="Material/UI/UIMaterial.rsc">
    <Sprite name="Laborer" picture="Icons/Laborer.png"/>
    <Sprite name="Builder" picture="Icons/Builder.png"/>
    <Sprite name="Child" picture="Icons/Child.png"/>
    <Sprite name="Student" picture="Icons/Student.png"/>
    <Sprite name="Trader" picture="Icons/Trader.png"/>
    <Sprite name="Woodsplitter" picture="Icons/Woodsplitter.png"/>
    <Sprite name="Toolmaker" picture="Icons/Toolmaker.png"/>
    <Sprite name="Forester" picture="Icons/Forester.png"/>
    <Sprite name="Hunter" picture="Icons/Hunter.png"/>
    <Sprite name="Fisher" picture="Icons/Fisher.png"/>
    <Sprite name="Farmer" picture="Icons/Farmer.png"/>
    <Sprite name="Quarryworker" picture="Icons/Quarryworker.png"/>
    <Sprite name="Miner" picture="Icons/Miner.png"/>
    <Sprite name="Teacher" picture="Icons/Teacher.png"/>
    <Sprite name="Doctor" picture="Icons/Doctor.png"/>
    <Sprite name="Priest" picture="Icons/Priest.png"/>
    <Sprite name="Healer" picture="Icons/Healer.png"/>
    <Sprite name="Herbalist" picture="Icons/Herbalist.png"/>
    <Sprite name="Innkeeper" picture="Icons/Innkeeper.png"/>
    <Sprite name="Herder" picture="Icons/Herder.png"/>
    <Sprite name="Vendor" picture="Icons/Vendor.png"/>
    <Sprite name="Orchardkeeper" picture="Icons/Orchardkeeper.png"/>
    <Sprite name="Tailor" picture="Icons/Tailor.png"/>
  </SpriteSheet>
</Resources>
